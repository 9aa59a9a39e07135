#pragma once
// Mana left at a turn's end ("minMana" or more) gives "count" more per-turn mana from the next
// turn on: the raise of the Mana stat's default value lasts for the rest of the run.

#include <cstdint>

#include "domain/relic/RelicsBhNextTurn.h"

namespace cb::domain {

class RelicsBhNextTurnMana final : public RelicsBhNextTurn {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhNextTurnMana() = default;

protected:
    bool Arms(IBattleContext* context) const override;
    void Spend(IBattleContext* context, int32_t amount) override;

private:
    int32_t minMana_ = 1;
};

}  // namespace cb::domain
