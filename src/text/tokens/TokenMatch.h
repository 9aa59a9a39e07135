#pragma once
// The result of matching one cell against a grammar: the chosen variant and the trimmed text
// of each of its fields (none for a field the cell stopped before).
//
// A match refers to the variant of its grammar, so the grammar must outlive it; the grammars
// of ObtainTokenGrammar live for the whole process.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/tokens/TokenGrammar.h"

namespace cb::text {

class TokenMatch {
public:
    // texts holds one entry per field of the variant, in field order.
    TokenMatch(const TokenVariantDef& variant, std::vector<std::optional<std::string>> texts);

    const TokenVariantDef& Variant() const { return *variant_; }

    // The field's text; the empty string when the variant has no such field or it had no text.
    std::string Str(std::string_view name) const;
    // The field's text as a decimal integer; when missing or not an integer the field's
    // DefaultInt, or 0 when the variant has no such field.
    int32_t Int(std::string_view name) const;
    // The field's text as an invariant float; otherwise the field's DefaultFloat, or 0.
    float Float(std::string_view name) const;

    // The raw entry: none when the variant has no such field or the cell stopped before it.
    const std::optional<std::string>* Text(std::string_view name) const;
    // Strict forms for readers that must refuse bad cells instead of reading a default:
    // a missing or empty text gives the field's default, a text that does not parse gives
    // none, and so does a name the variant does not have.
    std::optional<int32_t> TryInt(std::string_view name) const;
    std::optional<float> TryFloat(std::string_view name) const;

private:
    const TokenVariantDef* variant_;
    std::vector<std::optional<std::string>> texts_;
};

}  // namespace cb::text
