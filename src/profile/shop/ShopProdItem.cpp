#include "profile/shop/ShopProdItem.h"

#include <utility>

namespace cb::profile {

ShopProdItem::ShopProdItem(ShopProdKind kind, int32_t id, std::string group, std::string displayName,
                           std::string_view price)
    : kind_(kind),
      id_(id),
      key_(ShopProdKey::Build(kind, id)),
      group_(std::move(group)),
      displayName_(std::move(displayName)),
      price_(ShopProdPrice::Parse(price)) {}

ShopProdItem ShopProdItem::From(const cb::tables::ShopProd_ChapterRow& row) {
    return {ShopProdKind::Chapter, row.Id, {}, row.DisplayName, row.Price};
}
ShopProdItem ShopProdItem::From(const cb::tables::ShopProd_CurrencyRow& row) {
    return {ShopProdKind::Currency, row.Id, row.Group, row.DisplayName, row.Price};
}
ShopProdItem ShopProdItem::From(const cb::tables::ShopProd_ResetRow& row) {
    return {ShopProdKind::Reset, row.Id, {}, row.DisplayName, row.Price};
}
ShopProdItem ShopProdItem::From(const cb::tables::ShopProd_SpPackRow& row) {
    return {ShopProdKind::SpPack, row.Id, {}, row.DisplayName, row.Price};
}
ShopProdItem ShopProdItem::From(const cb::tables::ShopProd_SubscribeRow& row) {
    return {ShopProdKind::Subscribe, row.Id, {}, row.DisplayName, row.Price};
}
ShopProdItem ShopProdItem::From(const cb::tables::ShopProd_FundRow& row) {
    return {ShopProdKind::Fund, row.Id, row.Group, row.DisplayName, row.Price};
}
ShopProdItem ShopProdItem::From(const cb::tables::ShopProd_StaminaRow& row) {
    return {ShopProdKind::Stamina, row.Id, {}, {}, row.Price};
}
ShopProdItem ShopProdItem::From(const cb::tables::ShopProd_AlramRow& row) {
    return {ShopProdKind::Alram, row.Id, {}, row.DisplayName, row.Price};
}

}  // namespace cb::profile
