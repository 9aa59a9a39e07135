#pragma once
// Room reward: the player enhances one card of the run deck that can still be enhanced. A closed
// choice gives the slot back, so it can be tapped again.

#include "domain/relic/BootyBehavior.h"

namespace cb::domain {

class BootyBhCardEnhance final : public BootyBehavior {
    CB_BEHAVIOR_CLASS()
public:
    void TakeStart(IBootyView* uiBooty, IBootySlot* bootyStruct, IBattleContext* context) override;
};

}  // namespace cb::domain
