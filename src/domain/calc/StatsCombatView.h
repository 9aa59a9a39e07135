#pragma once
// A creature's stats (or the player's lobby stats) seen as the combat power reads them. Holds
// only a pointer: the stats must outlive the view. Null stats read as an empty container.

#include "domain/calc/ICombatStats.h"

namespace cb::domain {
class Stats;
}

namespace cb::domain {

class StatsCombatView final : public ICombatStats {
public:
    explicit StatsCombatView(const cb::domain::Stats* stats) : stats_(stats) {}

    const cb::core::Stat* Find(std::string_view code) const override;
    std::vector<const cb::core::Stat*> All() const override;
    float CombatBaseHp() const override;

private:
    const cb::domain::Stats* stats_;
};

}  // namespace cb::domain
