#pragma once
// A turn with "threshold" or more card resolutions draws "count" more cards at the next turn.

#include <cstdint>

#include "domain/relic/RelicsBhNextTurn.h"

namespace cb::domain {

class RelicsBhNextTurnDraw final : public RelicsBhNextTurn {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhNextTurnDraw() = default;

protected:
    bool Arms(IBattleContext* context) const override;
    void Spend(IBattleContext* context, int32_t amount) override;

private:
    int32_t threshold_ = 4;
};

}  // namespace cb::domain
