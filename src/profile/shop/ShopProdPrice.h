#pragma once
// The price cell of a shop product (token grammar "shopProdPrice"): a currency price, a store
// payment, a free claim or an advert, each naming the backend shop row ("ServerShop") that
// the purchase goes through.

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
    std::string DisplayText;   // Currency, Free, Ad: optional text shown instead of the price

    friend bool operator==(const ShopProdPrice&, const ShopProdPrice&) = default;

    // None for a cell that does not match the grammar, an empty shop id, or a Currency price
    // with an empty code or an amount that is not an integer. Codes are not looked up.
    static std::optional<ShopProdPrice> Parse(std::string_view cell);
};

}  // namespace cb::profile
