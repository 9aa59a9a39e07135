/*
 * Turns one price cell into a currency code and amount by trimming, unwrapping and splitting it,
 * and gives up at the first part that fails.
 */
#include "text/tokens/GachaPrice.h"

#include "text/tokens/TokenText.h"

namespace cb::text {

std::optional<CurrencyGachaPrice> GachaPrice::Parse(std::string_view text) {
    if (TokenText::IsBlank(text)) return std::nullopt;
    std::string_view t = TokenText::Trim(text);
    if (!t.empty() && t.front() == '[') {
        t.remove_prefix(1);
        if (!t.empty() && t.back() == ']') t.remove_suffix(1);
    }
    const auto parts = TokenText::Split(t, ',');
    // The size test has to come first, because parts[0] to parts[2] are indexed unchecked.
    if (parts.size() < 3 || TokenText::Trim(parts[0]) != "Currency") return std::nullopt;
    const std::string_view code = TokenText::Trim(parts[1]);
    if (code.empty()) return std::nullopt;
    const auto amount = TokenText::ParseInt32(parts[2]);
    if (!amount || *amount < 1) return std::nullopt;
    return CurrencyGachaPrice{std::string(code), *amount};
}

}  // namespace cb::text
