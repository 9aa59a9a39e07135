#pragma once
// Strict reading of a match into record fields, for the typed readers of this directory: a
// Ref field must hold a non-empty code, a required number field a number, an optional number
// field a number or nothing (its default), an Enum field a member name in any case. Every
// accessor gives none when the field does not meet that.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/tokens/CardCategory.h"
#include "text/tokens/Grade.h"
#include "text/tokens/TokenMatch.h"

namespace cb::text {

class TokenReader {
public:
    explicit TokenReader(const TokenMatch& match) : match_(match) {}

    const std::string& Tag() const;
    std::optional<std::string> Code(std::string_view name) const;
    std::optional<std::string> Text(std::string_view name) const;
    std::optional<int32_t> Int(std::string_view name) const;
    std::optional<float> Float(std::string_view name) const;
    std::optional<text::Grade> Grade(std::string_view name) const;
    std::optional<text::CardCategory> Category(std::string_view name) const;
    // A candidate list ("100|200"), kept as written once it is known to be well formed.
    std::optional<std::string> Candidates(std::string_view name) const;

private:
    const TokenMatch& match_;
};

}  // namespace cb::text
