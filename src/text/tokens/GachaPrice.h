#pragma once
// The price of one draw (the "gachaPrice" grammar; the "Prices" cells of the "Gacha" sheet).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "text/tokens/TokenRecord.h"

namespace cb::text {

struct CurrencyGachaPrice {
    static constexpr std::string_view TypeName = "CurrencyGachaPrice";
    static constexpr std::array<std::string_view, 2> FieldNames{"Code", "Amount"};
    std::string Code;  // a "ServerItem" code
    int32_t Amount = 0;  // the price of one draw, at least 1
    auto Tie() const { return std::tie(Code, Amount); }
    bool operator==(const CurrencyGachaPrice&) const = default;
};

class GachaPrice {
public:
    // «Currency,<code>,<amount>» with optional surrounding brackets: a trailing "]" is removed
    // only when the text starts with "[" («Currency,Dia,300]» is refused). The tag is
    // case-sensitive, the code non-empty, the amount a decimal integer of at least 1; parts
    // after the amount are ignored. None otherwise; never logs. The code is not looked up.
    static std::optional<CurrencyGachaPrice> Parse(std::string_view text);
};

}  // namespace cb::text
