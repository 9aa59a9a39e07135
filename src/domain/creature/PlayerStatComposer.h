#pragma once
// Builds the player's stats: every stat definition of the current tables plus the bonuses that
// the player's records contribute (equipment, abilities and the like), each under
// ("UserStatData", its source), so a repeated application replaces instead of adding.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "domain/creature/StatCatalog.h"
#include "platform/base/StaticAccessPoint.h"

namespace cb::domain {

class Stats;

// One stat contribution of a player record: its source ("user_equip:<code>:<index>"), the stat
// code and the value.
struct UserStatEntry {
    std::string Source;
    std::string StatCode;
    float Value = 0;
};

class PlayerStatComposer {
public:
    static constexpr const char* USER_STAT_KEY = "UserStatData";
    // The contributions of the player's records, in record order.
    using UserStatSource = std::function<std::vector<UserStatEntry>()>;

    static std::unique_ptr<Stats> CreatePlayerStats();
    // The current tables' definitions, or an empty list when none are loaded.
    static std::shared_ptr<const StatCatalog::List> GetCatalog() { return StatCatalog::AllStatDefs(); }
    // Removes every earlier "UserStatData" bonus, sets one per contribution whose code the stats
    // have (others skipped), then reapplies the effective-HP bonus.
    static void ApplyUserStats(Stats* stats);

    // The bound player-data source; none contributes nothing.
    static void BindUserStats(UserStatSource source);

private:
    using Point = StaticAccessPoint<"PlayerStatComposer.UserStats", UserStatSource>;
};

}  // namespace cb::domain
