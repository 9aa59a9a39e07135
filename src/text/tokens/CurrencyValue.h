#pragma once
// A currency code with an amount: costs, balances, prices and rewards across the game. A
// plain record with public fields; it is also the record of the "cost" token grammar.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cb::text {

struct CurrencyValue {
    std::string CodeName;  // a code of the "ServerItem" sheet (empty when missing)
    int32_t Value = 0;

    CurrencyValue() = default;
    explicit CurrencyValue(std::string codeName) : CodeName(std::move(codeName)) {}
    CurrencyValue(std::string codeName, int32_t value) : CodeName(std::move(codeName)), Value(value) {}

    // "CurrencyValue { CodeName = Coin, Value = 100 }".
    std::string ToString() const;

    // The shape of one cost cell («Coin,100» or «[Coin,100]»): a non-empty code and an integer
    // amount; anything else gives none. The code is not looked up here.
    static std::optional<CurrencyValue> ParseCost(std::string_view cell);
};

}  // namespace cb::text
