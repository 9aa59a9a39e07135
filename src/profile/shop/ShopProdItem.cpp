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

ShopProdItem ShopProdItem::From(const cb::tables::ShopProd_Chapter& row) {
    return {ShopProdKind::Chapter, row.Id, {}, row.DisplayName, row.Price};
}
ShopProdItem ShopProdItem::From(const cb::tables::ShopProd_Currency& row) {
    return {ShopProdKind::Currency, row.Id, row.Group, row.DisplayName, row.Price};
}
ShopProdItem ShopProdItem::From(const cb::tables::ShopProd_Reset& row) {
    return {ShopProdKind::Reset, row.Id, {}, row.DisplayName, row.Price};
}
ShopProdItem ShopProdItem::From(const cb::tables::ShopProd_SpPack& row) {
    return {ShopProdKind::SpPack, row.Id, {}, row.DisplayName, row.Price};
}
ShopProdItem ShopProdItem::From(const cb::tables::ShopProd_Subscribe& row) {
    return {ShopProdKind::Subscribe, row.Id, {}, row.DisplayName, row.Price};
}
ShopProdItem ShopProdItem::From(const cb::tables::ShopProd_Fund& row) {
    return {ShopProdKind::Fund, row.Id, row.Group, row.DisplayName, row.Price};
}
ShopProdItem ShopProdItem::From(const cb::tables::ShopProd_Stamina& row) {
    return {ShopProdKind::Stamina, row.Id, {}, {}, row.Price};
}
ShopProdItem ShopProdItem::From(const cb::tables::ShopProd_Alram& row) {
    return {ShopProdKind::Alram, row.Id, {}, row.DisplayName, row.Price};
}

}  // namespace cb::profile
