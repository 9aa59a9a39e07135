#pragma once
// One product of the shop catalogue, made from a row of its kind's product sheet: identified
// by kind and id (Key "<kind>:<id>"), with its group (Currency and Fund products) and its
// parsed price. The row itself stays with the tables; the item keeps what the catalogue and
// the lookup search by.

#include <cstdint>
#include <optional>
#include <string>

#include "profile/shop/ShopProdKey.h"
#include "profile/shop/ShopProdKind.h"
#include "profile/shop/ShopProdPrice.h"
#include "tables/schema/SheetRecords.h"

namespace cb::profile {

class ShopProdItem {
public:
    static ShopProdItem From(const cb::tables::ShopProd_ChapterRow& row);
    static ShopProdItem From(const cb::tables::ShopProd_CurrencyRow& row);
    static ShopProdItem From(const cb::tables::ShopProd_ResetRow& row);
    static ShopProdItem From(const cb::tables::ShopProd_SpPackRow& row);
    static ShopProdItem From(const cb::tables::ShopProd_SubscribeRow& row);
    static ShopProdItem From(const cb::tables::ShopProd_FundRow& row);
    static ShopProdItem From(const cb::tables::ShopProd_StaminaRow& row);
    static ShopProdItem From(const cb::tables::ShopProd_AlramRow& row);

    ShopProdKind Kind() const { return kind_; }
    int32_t Id() const { return id_; }
    const std::string& Key() const { return key_; }
    // Set for the Currency and Fund kinds; empty otherwise.
    const std::string& Group() const { return group_; }
    const std::string& DisplayName() const { return displayName_; }
    // None when the price cell does not parse.
    const std::optional<ShopProdPrice>& Price() const { return price_; }

private:
    ShopProdItem(ShopProdKind kind, int32_t id, std::string group, std::string displayName, std::string_view price);

    ShopProdKind kind_;
    int32_t id_;
    std::string key_;
    std::string group_;
    std::string displayName_;
    std::optional<ShopProdPrice> price_;
};

}  // namespace cb::profile
