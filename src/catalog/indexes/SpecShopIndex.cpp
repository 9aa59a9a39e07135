/*
 * Turns product sheet rows into shared item objects, one kind at a time on first request, and
 * files each new item by key and by backend shop id. The lookups therefore run the list builder
 * before they read a map: for the one kind they are given, or for every kind when only a backend
 * id is known. The fund queries keep no cache; they scan the sheets and hand out pointers into the
 * rows of the held table set. Until Build has supplied tables, results are null or empty.
 */
#include "catalog/indexes/SpecShopIndex.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "profile/shop/ShopProdKey.h"

namespace cb::catalog {

SpecShopIndex::SpecShopIndex() = default;
SpecShopIndex::~SpecShopIndex() = default;

using cb::profile::ShopProdKind;

void SpecShopIndex::Build(std::shared_ptr<const tables::SpecTables> tables) {
    // The three maps are filled together from one table set, so they are emptied together; a map
    // left alone would still hand out items made from the old rows.
    shopProdsByKind_.clear();
    shopProdByKey_.clear();
    shopProdByServerId_.clear();
    // Replacing the pointer may free the previous rows, so row pointers from the fund queries must
    // not be kept across a Build unless the caller holds that table set.
    tables_ = std::move(tables);
}

template <class Row>
void SpecShopIndex::AppendProducts(const tables::SpecDataOf<Row>& table, std::vector<ItemPtr>& out) const {
    for (const auto& row : table.All()) {
        out.push_back(std::make_shared<const cb::profile::ShopProdItem>(cb::profile::ShopProdItem::From(row)));
    }
}

SpecShopIndex::ItemList SpecShopIndex::ShopProdItems(ShopProdKind kind) {
    const auto found = shopProdsByKind_.find(static_cast<int32_t>(kind));
    if (found != shopProdsByKind_.end()) return found->second;

    std::vector<ItemPtr> items;
    if (tables_) {
        switch (kind) {
            case ShopProdKind::Chapter: AppendProducts(tables_->ShopProd_Chapter, items); break;
            case ShopProdKind::Currency: AppendProducts(tables_->ShopProd_Currency, items); break;
            case ShopProdKind::Reset: AppendProducts(tables_->ShopProd_Reset, items); break;
            case ShopProdKind::SpPack: AppendProducts(tables_->ShopProd_SpPack, items); break;
            case ShopProdKind::Subscribe: AppendProducts(tables_->ShopProd_Subscribe, items); break;
            case ShopProdKind::Fund: AppendProducts(tables_->ShopProd_Fund, items); break;
            case ShopProdKind::Stamina: AppendProducts(tables_->ShopProd_Stamina, items); break;
            case ShopProdKind::Alram: AppendProducts(tables_->ShopProd_Alram, items); break;
        }
    }
    auto list = std::make_shared<const std::vector<ItemPtr>>(std::move(items));
    // An empty list is cached too. A kind requested before tables exist stays empty until Build
    // clears the map.
    shopProdsByKind_.emplace(static_cast<int32_t>(kind), list);
    for (const auto& item : *list) {
        // On a repeated key or backend id the item filed last wins in the map, while the list
        // keeps both items.
        shopProdByKey_.insert_or_assign(item->Key(), item);
        // Products without a price or without a backend id stay out of this map and are found by
        // key or kind only.
        if (item->Price() && !item->Price()->ServerShopId.empty()) {
            shopProdByServerId_.insert_or_assign(item->Price()->ServerShopId, item);
        }
    }
    return list;
}

SpecShopIndex::ItemPtr SpecShopIndex::ShopProdObject(ShopProdKind kind, int32_t id) {
    // Called for its side effect: it fills the key map for this kind. Without it the first lookup
    // of a kind would find nothing.
    ShopProdItems(kind);
    const auto it = shopProdByKey_.find(cb::profile::ShopProdKey::Build(kind, id));
    return it == shopProdByKey_.end() ? nullptr : it->second;
}

SpecShopIndex::ItemPtr SpecShopIndex::ShopProdObject(std::string_view key) {
    const auto parsed = cb::profile::ShopProdKey::TryParse(key);
    if (!parsed) return nullptr;
    return ShopProdObject(parsed->first, parsed->second);
}

SpecShopIndex::ItemPtr SpecShopIndex::ShopProdByServerShopId(std::string_view serverShopId) {
    if (serverShopId.empty()) return nullptr;
    // A backend id does not tell its kind, so every kind is built. Later calls cost one map hit
    // per kind.
    for (const auto kind : cb::profile::AllShopProdKinds) ShopProdItems(kind);
    const auto it = shopProdByServerId_.find(serverShopId);
    return it == shopProdByServerId_.end() ? nullptr : it->second;
}

std::vector<SpecShopIndex::ItemPtr> SpecShopIndex::ShopProdsByGroup(std::string_view group) {
    std::vector<ItemPtr> out;
    if (group.empty()) return out;
    // The kind map holds its own reference to the list, so the loop does not depend on the
    // returned temporary pointer staying alive.
    for (const auto& item : *ShopProdItems(ShopProdKind::Currency)) {
        if (item->Group() == group) out.push_back(item);
    }
    return out;
}

std::vector<cb::text::ObtainableItem> SpecShopIndex::ServerShopCurrencies(std::string_view shopProdKey) {
    std::vector<cb::text::ObtainableItem> out;
    const auto product = ShopProdObject(shopProdKey);
    // The chain runs from product to backend shop row, to its reward ids, to reward rows, to item
    // rows. Three reward ids of which one is blank and one has no row give one entry and one
    // warning.
    if (!product || !product->Price() || !tables_ || product->Price()->ServerShopId.empty()) return out;
    const std::string& shopId = product->Price()->ServerShopId;
    const auto* shop = tables_->ServerShop.Get(shopId);
    if (shop == nullptr) {
        cb::log::Warning("[ShopReward] ServerShop 행 없음: " + std::string(shopProdKey) + " → " + shopId +
                         ". 재화 보상이 표시·지급되지 않는다.");
        return out;
    }
    for (const auto& rewardId : shop->Rewards) {
        // Blank reward cells are skipped without a warning, unlike ids that name no row.
        if (rewardId.find_first_not_of(" \t\r\n\v\f") == std::string::npos) continue;
        const auto* reward = tables_->ServerShopReward.Get(rewardId);
        if (reward == nullptr) {
            cb::log::Warning("[ShopReward] ServerShopReward 행 없음: '" + rewardId + "' (" + std::string(shopProdKey) +
                             ")");
            continue;
        }
        // Item ids are unsigned in the item sheet; a negative id names no item.
        const auto* item =
            reward->ItemId >= 0 ? tables_->ServerItem.Get(static_cast<uint32_t>(reward->ItemId)) : nullptr;
        if (item == nullptr) {
            cb::log::Warning("[ShopReward] ServerItem 없음: ItemId=" + std::to_string(reward->ItemId) + " ('" +
                             rewardId + "')");
            continue;
        }
        out.emplace_back(cb::text::CurrencyObtain(item->CodeName, reward->ItemCount));
    }
    return out;
}

// ---- Growth funds ----

const ::cb::tables::ShopProd_FundRow* SpecShopIndex::Fund(int32_t fundId) const {
    if (!tables_) return nullptr;
    // The first row with the id wins.
    for (const auto& row : tables_->ShopProd_Fund.All()) {
        if (row.Id == fundId) return &row;
    }
    return nullptr;
}

std::vector<std::string> SpecShopIndex::FundGroups() const {
    std::vector<std::string> out;
    if (!tables_) return out;
    for (const auto& row : tables_->ShopProd_Fund.All()) {
        // The linear search keeps groups in order of first appearance: rows A, B, A and one
        // without a group give A, B.
        if (row.Group.empty() || std::find(out.begin(), out.end(), row.Group) != out.end()) continue;
        out.push_back(row.Group);
    }
    return out;
}

std::vector<const ::cb::tables::ShopProd_FundRow*> SpecShopIndex::FundsByGroup(std::string_view group) const {
    std::vector<const ::cb::tables::ShopProd_FundRow*> out;
    if (group.empty() || !tables_) return out;
    for (const auto& row : tables_->ShopProd_Fund.All()) {
        if (row.Group == group) out.push_back(&row);
    }
    return out;
}

std::vector<const ::cb::tables::FundRewardRow*> SpecShopIndex::FundRewardsByFundId(int32_t fundId) const {
    std::vector<const ::cb::tables::FundRewardRow*> out;
    if (!tables_) return out;
    // A fund may have several reward rows; they come back in sheet order.
    for (const auto& row : tables_->FundReward.All()) {
        if (row.FundId == fundId) out.push_back(&row);
    }
    return out;
}

std::vector<const ::cb::tables::FundRewardRow*> SpecShopIndex::AllFundRewards() const {
    std::vector<const ::cb::tables::FundRewardRow*> out;
    if (!tables_) return out;
    for (const auto& row : tables_->FundReward.All()) out.push_back(&row);
    return out;
}

}  // namespace cb::catalog
