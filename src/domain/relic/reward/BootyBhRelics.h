#pragma once
// Room reward: one relic the run does not hold, from the listed relics (codes that name no relic
// are left out; none listed: the random relic pool), drawn on the run's relic stream. The slot
// ends as taken, with nothing granted, when no relic is left to give.

#include <string>
#include <vector>

#include "domain/relic/BootyBehavior.h"

namespace cb::domain {

class BootyBhRelics final : public BootyBehavior {
    CB_BEHAVIOR_CLASS()
public:
    std::vector<std::string> relicPoolCodes;

    void TakeStart(IBootyView* uiBooty, IBootySlot* bootyStruct, IBattleContext* context) override;
};

}  // namespace cb::domain
