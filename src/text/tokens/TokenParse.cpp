/*
 * Splits a raw cell at its commas and lines the parts up with the fields of a grammar variant.
 * Match strips the brackets, chooses the variant by the first part, or takes the first variant
 * when there is no discriminator, and pairs parts with fields by position. It converts no numbers;
 * IsValid runs Match and then tests the required ones.
 */
#include "text/tokens/TokenParse.h"

#include <string>
#include <vector>

#include "text/tokens/TokenText.h"

namespace cb::text {

std::string_view TokenParse::Strip(std::string_view text) {
    std::string_view t = TokenText::Trim(text);
    if (!t.empty() && t.front() == '[') t.remove_prefix(1);
    // Each end loses at most one bracket, independently of the other: "[Card,5]" becomes "Card,5".
    // Emptiness is tested again because "[" has nothing left after the first removal.
    if (!t.empty() && t.back() == ']') t.remove_suffix(1);
    return t;
}

std::optional<TokenMatch> TokenParse::Match(const TokenGrammarDef* grammar, std::string_view raw) {
    if (grammar == nullptr || TokenText::IsBlank(raw)) return std::nullopt;
    const auto parts = TokenText::Split(Strip(raw), ',');

    const TokenVariantDef* variant = nullptr;
    if (grammar->Discriminator().has_value()) {
        const std::string_view tag = TokenText::Trim(parts.front());
        for (const auto& candidate : grammar->Variants()) {
            // The comparison is exact, so a tag in another case finds no variant and the cell is
            // refused.
            if (candidate.Tag().has_value() && *candidate.Tag() == tag) {
                variant = &candidate;
                break;
            }
        }
    } else if (!grammar->Variants().empty()) {
        variant = &grammar->Variants().front();
    }
    if (variant == nullptr) return std::nullopt;
    // Only the number of parts is compared, so optional fields belong at the end: with 2 of 3
    // fields required, two parts fill the first two and the third gets none.
    if (parts.size() < static_cast<size_t>(variant->RequiredCount())) return std::nullopt;

    std::vector<std::optional<std::string>> texts;
    texts.reserve(variant->Fields().size());
    for (size_t i = 0; i < variant->Fields().size(); ++i) {
        if (i < parts.size()) {
            texts.emplace_back(std::string(TokenText::Trim(parts[i])));
        } else {
            texts.emplace_back(std::nullopt);
        }
    }
    return TokenMatch(*variant, std::move(texts));
}

bool TokenParse::IsValid(const TokenGrammarDef* grammar, std::string_view raw) {
    const auto match = Match(grammar, raw);
    if (!match) return false;
    for (const auto& field : match->Variant().Fields()) {
        // Optional fields are not tested, and of the required ones only numbers are; enumeration
        // names and references are left to later readers.
        if (field.Optional()) continue;
        const auto* text = match->Text(field.Name());
        const std::string value = text != nullptr && text->has_value() ? **text : std::string();
        if (field.Kind() == TokenFieldKind::Int && !TokenText::ParseInt32(value)) return false;
        if (field.Kind() == TokenFieldKind::Float && !TokenText::ParseFloat32(value)) return false;
    }
    return true;
}

}  // namespace cb::text
