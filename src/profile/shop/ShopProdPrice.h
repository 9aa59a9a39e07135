#pragma once
// The price cell of a shop product: a currency price, a store payment, a free claim or an
// advert, each naming the backend shop row ("ServerShop") that the purchase goes through.
// Read by its own parser, not by the "shopProdPrice" token grammar: the display text of Free
// and Ad prices is optional («Free,SS_7» is a free price without display text).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cb::profile {

struct ShopProdPrice {
    std::string Type;          // "Currency", "Pay", "Free" or "Ad"
    std::string ServerShopId;  // the "ServerShop" row's id
    std::string Code;          // Currency only: the currency paid
    int32_t Amount = 0;        // Currency only
    std::string DisplayText;   // Currency, Free, Ad: optional text shown instead of the price; empty for none

    friend bool operator==(const ShopProdPrice&, const ShopProdPrice&) = default;

    // «Type,ServerShopId,...» with optional surrounding brackets, parts trimmed, the type
    // compared exactly: «Currency,id,code,amount(,text)», «Pay,id», «Free,id(,text)»,
    // «Ad,id(,text)». None for a blank cell, fewer than two parts, an empty shop id, an
    // unknown type, or a Currency price with fewer than four parts, an empty code or an
    // amount that is not an integer above 0. Codes are not looked up.
    static std::optional<ShopProdPrice> Parse(std::string_view cell);
};

}  // namespace cb::profile
