/*
 * Decides whether an item meets a pity target, by category rank for Card rules and by grade for
 * the others, so each kind ignores the other's target field.
 */
#include "profile/gacha/PityRule.h"

namespace cb::profile {

int32_t PityRule::CategoryRank(cb::tables::CardCategory category) {
    switch (category) {
        case cb::tables::CardCategory::Normal: return 0;
        case cb::tables::CardCategory::Rare: return 1;
        case cb::tables::CardCategory::Hero: return 2;
        case cb::tables::CardCategory::Special: return 3;
        default: return -1;
    }
}

bool PityRule::Matches(const cb::text::ObtainableItem* item, const cb::text::IObtainableLookup& lookup) const {
    if (item == nullptr) return false;
    const auto type = item->ObtainableItemType();
    if (TargetKind == PityTargetKind::Card) {
        if (type != cb::text::ObtainableItemType::Card) return false;
        const auto info = lookup.Find(type, item->Code());
        if (!info) return false;
        // A Rare target (1) accepts Hero (2) and refuses Normal (0); a Curse card at -1 fails even
        // a Normal target.
        return CategoryRank(info->Category) >= CategoryRank(TargetCategory);
    }
    if (TargetKind == PityTargetKind::Buddy && type != cb::text::ObtainableItemType::Buddy) return false;
    // Compares the numeric values, so Grade has to keep rising from worst to best.
    return static_cast<int32_t>(item->Grade(&lookup)) >= static_cast<int32_t>(TargetGrade);
}

}  // namespace cb::profile
