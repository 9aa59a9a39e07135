#pragma once
// What the growth services announce beyond the event bus: the stats-changed hook (the lobby
// recomputes the hero's stats and combat value) and the growth analytics events.

#include <cstdint>
#include <string>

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
};

}  // namespace cb::services
