#include "profile/shop/ShopProdPrice.h"

#include "text/tokens/ObtainTokenGrammar.h"
#include "text/tokens/TokenParse.h"

namespace cb::profile {

std::optional<ShopProdPrice> ShopProdPrice::Parse(std::string_view cell) {
    const auto match = cb::text::TokenParse::Match(cb::text::ObtainTokenGrammar::ShopProdPrice(), cell);
    if (!match) return std::nullopt;
    ShopProdPrice price;
    price.Type = match->Variant().Tag().value_or("");
    price.ServerShopId = match->Str("ServerShopId");
    if (price.ServerShopId.empty()) return std::nullopt;
    price.DisplayText = match->Str("DisplayText");
    if (price.Type == "Currency") {
        price.Code = match->Str("Code");
        const auto amount = match->TryInt("Amount");
        if (price.Code.empty() || !amount) return std::nullopt;
        price.Amount = *amount;
    }
    return price;
}

}  // namespace cb::profile
