#pragma once
// Room reward: count more starting mana for the run's turns (nothing for a count not above 0;
// the slot still ends as taken). Accepts a map count.

#include <cstdint>

#include "domain/relic/BootyBehavior.h"

namespace cb::domain {

class BootyBhMana final : public BootyBehavior {
    CB_BEHAVIOR_CLASS()
public:
    int32_t count = 0;

    void TakeStart(IBootyView* uiBooty, IBootySlot* bootyStruct, IBattleContext* context) override;
    bool TryOverrideCount(int32_t value) override;
};

}  // namespace cb::domain
