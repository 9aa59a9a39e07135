/*
 * Renews the record-based bonuses of a stat set, whether it was just created or is already in use.
 */
#include "domain/creature/PlayerStatComposer.h"

#include <utility>

#include "domain/creature/Stats.h"

namespace cb::domain {


void PlayerStatComposer::BindUserStats(UserStatSource source) { Point::Bind(std::move(source)); }

std::unique_ptr<Stats> PlayerStatComposer::CreatePlayerStats() {
    auto stats = std::make_unique<Stats>();
    stats->Initialize(GetCatalog());
    ApplyUserStats(stats.get());
    return stats;
}

void PlayerStatComposer::ApplyUserStats(Stats* stats) {
    if (!stats) return;
    // Clearing first also drops bonuses whose source has left the records; setting alone would
    // replace only those still listed.
    for (core::Stat& stat : stats->Gets()) stat.RemoveBonusValue(USER_STAT_KEY);
    if (const UserStatSource& source = Point::Get()) {
        for (const UserStatEntry& entry : source()) {
            if (auto* stat = stats->GetStat(entry.StatCode)) stat->SetPermanentBonus(USER_STAT_KEY, entry.Source, entry.Value);
        }
    }
    stats->ApplyEffectiveHpBonus();
}

}  // namespace cb::domain
