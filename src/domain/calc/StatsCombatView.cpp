/*
 * Forwards each read to the wrapped stats when asked and keeps no answers of its own.
 */
#include "domain/calc/StatsCombatView.h"

#include "domain/creature/Stats.h"

namespace cb::domain {

const cb::core::Stat* StatsCombatView::Find(std::string_view code) const {
    return stats_ != nullptr ? stats_->GetStat(code) : nullptr;
}

std::vector<const cb::core::Stat*> StatsCombatView::All() const {
    std::vector<const cb::core::Stat*> out;
    if (stats_ == nullptr) return out;
    out.reserve(stats_->Gets().size());
    // The loop must bind by reference: a copy would leave each stored pointer aimed at a dead
    // local.
    for (const cb::core::Stat& stat : stats_->Gets()) out.push_back(&stat);
    return out;
}

float StatsCombatView::CombatBaseHp() const { return stats_ != nullptr ? stats_->GetCombatBaseHp() : 0.0f; }

}  // namespace cb::domain
