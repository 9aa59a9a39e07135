#pragma once
// The shop products of the eight product sheets, built per kind on first request and then
// found by kind and id, by product key, by the backend shop id of their price or by group;
// the currencies a product's backend shop row grants; and the growth fund rows.
//
// Build empties the product maps. A missing backend shop, shop reward or item row is logged
// as a warning and leaves out what it would have granted; unknown kinds, keys, ids and groups
// give none or an empty list silently. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "profile/shop/ShopProdItem.h"
#include "profile/shop/ShopProdKind.h"
#include "tables/schema/SpecData.h"
#include "tables/schema/SpecTables.h"
#include "text/tokens/ObtainableItem.h"

namespace cb::catalog {

class SpecShopIndex {
public:
    using ItemPtr = std::shared_ptr<const cb::profile::ShopProdItem>;
    using ItemList = std::shared_ptr<const std::vector<ItemPtr>>;

    SpecShopIndex();
    ~SpecShopIndex();
    SpecShopIndex(const SpecShopIndex&) = delete;
    SpecShopIndex& operator=(const SpecShopIndex&) = delete;

    void Build(std::shared_ptr<const tables::SpecTables> tables);

    // The products of the kind in sheet order; the same list until the next Build.
    ItemList ShopProdItems(cb::profile::ShopProdKind kind);
    ItemPtr ShopProdObject(cb::profile::ShopProdKind kind, int32_t id);
    // None when the key does not parse or names no product.
    ItemPtr ShopProdObject(std::string_view key);
    // Builds the products of every kind first.
    ItemPtr ShopProdByServerShopId(std::string_view serverShopId);
    // The Currency products of the group, in sheet order (a new list).
    std::vector<ItemPtr> ShopProdsByGroup(std::string_view group);
    // What the product's backend shop row grants, as currency items (a new list).
    std::vector<cb::text::ObtainableItem> ServerShopCurrencies(std::string_view shopProdKey);

    // ---- Growth funds (computed on every call) ----
    const ::cb::tables::ShopProd_FundRow* Fund(int32_t fundId) const;
    std::vector<std::string> FundGroups() const;
    std::vector<const ::cb::tables::ShopProd_FundRow*> FundsByGroup(std::string_view group) const;
    std::vector<const ::cb::tables::FundRewardRow*> FundRewardsByFundId(int32_t fundId) const;
    std::vector<const ::cb::tables::FundRewardRow*> AllFundRewards() const;

private:
    template <class Row>
    void AppendProducts(const tables::SpecDataOf<Row>& table, std::vector<ItemPtr>& out) const;

    std::shared_ptr<const tables::SpecTables> tables_;
    std::unordered_map<int32_t, ItemList, tables::SpecKeyHash> shopProdsByKind_;
    std::unordered_map<std::string, ItemPtr, tables::SpecKeyHash, tables::SpecKeyEqual> shopProdByKey_;
    std::unordered_map<std::string, ItemPtr, tables::SpecKeyHash, tables::SpecKeyEqual> shopProdByServerId_;
};

}  // namespace cb::catalog
