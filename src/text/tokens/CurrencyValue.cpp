/*
 * Prints a currency amount as a record and reads one from a cost cell through the token grammar.
 */
#include "text/tokens/CurrencyValue.h"

#include "text/tokens/ObtainTokenGrammar.h"
#include "text/tokens/RecordText.h"
#include "text/tokens/TokenParse.h"

namespace cb::text {

std::string CurrencyValue::ToString() const {
    return RecordText("CurrencyValue").Field("CodeName", CodeName).Field("Value", Value).Done();
}

std::optional<CurrencyValue> CurrencyValue::ParseCost(std::string_view cell) {
    const auto match = TokenParse::Match(ObtainTokenGrammar::Cost(), cell);
    if (!match) return std::nullopt;
    const std::string code = match->Str("Code");
    const auto amount = match->TryInt("Amount");
    // An Amount with empty text is refused even if TryInt yields a number, so a missing amount is
    // not taken as a cost.
    if (code.empty() || !amount || match->Str("Amount").empty()) return std::nullopt;
    return CurrencyValue(code, *amount);
}

}  // namespace cb::text
