#pragma once
// What the growth services announce beyond the event bus: the stats-changed hook (the lobby
// recomputes the hero's stats and combat value) and the growth analytics events.

#include <cstdint>
#include <string>
#include <vector>

#include "tables/schema/SheetEnums.h"

namespace cb::services {

class IGrowthSignals {
public:
    virtual ~IGrowthSignals() = default;
    virtual void UpdateStats() = 0;
    // "BUDDY_TIER_UP" with the buddy, its tier and its level.
    virtual void SendBuddyTierUp(const std::string& buddyCode, int32_t tier, int32_t level) = 0;
    // "BUDDY_LEVEL_UP" with the buddy, its tier and its new level.
    virtual void SendBuddyLevelUp(const std::string& buddyCode, int32_t tier, int32_t level) = 0;
    // "CARD_LEVEL_UP" with the card and its new level.
    virtual void SendCardLevelUp(const std::string& cardCode, int32_t level) = 0;
    // "EQUIP_LEVEL_UP" with the piece's code, grade and new level.
    virtual void SendEquipLevelUp(const std::string& equipCode, tables::Grade grade, int32_t level) = 0;
    // "EQUIP_GRADE_UP" with the piece's code, grade and level and the codes of the materials.
    virtual void SendEquipGradeUp(const std::string& equipCode, tables::Grade grade, int32_t level,
                                  const std::vector<std::string>& materials) = 0;
    // "RANK_UP" with the new training tier.
    virtual void SendRankUp(int32_t tier) = 0;
    // The meta trigger EquipObtained on the observer hub.
    virtual void EquipObtained(const std::string& equipCode) = 0;
};

}  // namespace cb::services
