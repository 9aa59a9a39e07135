#pragma once
// Whether a buddy can level up (with bond fragments) or ascend (with its own fragments) now;
// read by the buddy slots and the growth badge.

#include <cstdint>
#include <string_view>

namespace cb::catalog {
class SpecLookup;
}

namespace cb::player {

class IReadOnlyUserBuddyData;
class IReadOnlyUserCurrencyData;

class BuddyGrowthJudge {
public:
    static constexpr std::string_view BondFragmentCode = "BondFragment";

    // A cost of 0 means there is no further step.
    static bool CanLevelUp(int32_t cost, int32_t bondBalance) { return cost > 0 && bondBalance >= cost; }
    static bool CanAscend(int32_t tier, int32_t maxTier, int32_t cost, int32_t fragBalance) {
        return tier < maxTier && cost > 0 && fragBalance >= cost;
    }
    static bool CanLevelUpNow(std::string_view code, cb::catalog::SpecLookup* lookup, IReadOnlyUserBuddyData* buddies,
                              IReadOnlyUserCurrencyData* currencies);
    static bool CanAscendNow(std::string_view code, cb::catalog::SpecLookup* lookup, IReadOnlyUserBuddyData* buddies,
                             IReadOnlyUserCurrencyData* currencies);
};

}  // namespace cb::player
