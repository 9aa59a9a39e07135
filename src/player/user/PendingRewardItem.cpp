/*
 * Converts rewards to plain storable fields and back. FromList drops Random items, so the snapshot
 * can be shorter than its input, while ToList gives exactly one item for each stored one.
 */
#include "player/user/PendingRewardItem.h"

#include "platform/base/Log.h"

namespace cb::player {

using cb::text::ObtainableItem;
using cb::text::ObtainableItemType;

std::optional<std::string> PendingRewardItem::ResolveCode(const ObtainableItem* item) {
    // A null item and a Random one both answer with no code.
    if (!item || item->ObtainableItemType() == ObtainableItemType::Random) return std::nullopt;
    return item->Code();
}

std::vector<PendingRewardItem> PendingRewardItem::FromList(std::span<const ObtainableItem> items) {
    std::vector<PendingRewardItem> snapshots;
    for (const auto& item : items) {
        if (item.ObtainableItemType() == ObtainableItemType::Random) {
            cb::log::Error("[PendingRewardItem] 미확장 Random 보상 — 스냅샷에서 제외");
            continue;
        }
        // All fields are copied whatever the type; ToObtainable later picks the ones that its type
        // needs.
        snapshots.push_back({item.ObtainableItemType(), ResolveCode(&item).value_or(""), item.Value(),
                             item.Grade(nullptr), item.EquipGradeLevel()});
    }
    return snapshots;
}

ObtainableItem PendingRewardItem::ToObtainable() const {
    switch (Type) {
        // Equipment is rebuilt from its grade and grade level and leaves Value unused; the other
        // types use Value and ignore the grades.
        case ObtainableItemType::Equip: return ObtainableItem::FromEquip(Code, EquipGrade, EquipGradeLevel);
        case ObtainableItemType::Card: return ObtainableItem::FromCard(Code, Value);
        case ObtainableItemType::Buddy: return ObtainableItem::FromBuddy(Code, Value);
        default: return cb::text::CurrencyObtain(Code, Value);
    }
}

std::vector<ObtainableItem> PendingRewardItem::ToList(std::span<const PendingRewardItem> items) {
    std::vector<ObtainableItem> list;
    list.reserve(items.size());
    for (const auto& item : items) list.push_back(item.ToObtainable());
    return list;
}

}  // namespace cb::player
