#pragma once
// The storable snapshot of one reward of a finished run, turning from and to ObtainableItem.
// Random rewards are never stored (they must be resolved before the snapshot).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "text/tokens/Grade.h"
#include "text/tokens/ObtainableItem.h"
#include "text/tokens/ObtainableItemType.h"

namespace cb::player {

struct PendingRewardItem {
    cb::text::ObtainableItemType Type = cb::text::ObtainableItemType::Currency;
    std::string Code;
    int32_t Value = 0;
    cb::text::Grade EquipGrade = cb::text::Grade::C;
    int32_t EquipGradeLevel = 0;

    bool operator==(const PendingRewardItem&) const = default;

    // Skips Random items with an error line each.
    static std::vector<PendingRewardItem> FromList(std::span<const cb::text::ObtainableItem> items);
    static std::vector<cb::text::ObtainableItem> ToList(std::span<const PendingRewardItem> items);
    // Equipment, card and buddy items by their type; every other type is a currency.
    cb::text::ObtainableItem ToObtainable() const;
    // The item's code; none for a random reward.
    static std::optional<std::string> ResolveCode(const cb::text::ObtainableItem* item);
};

}  // namespace cb::player
