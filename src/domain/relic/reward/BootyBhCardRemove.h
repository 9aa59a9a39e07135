#pragma once
// Room reward: the player removes one card of the run deck. A closed choice gives the slot back,
// so it can be tapped again.

#include "domain/relic/BootyBehavior.h"

namespace cb::domain {

class BootyBhCardRemove final : public BootyBehavior {
    CB_BEHAVIOR_CLASS()
public:
    void TakeStart(IBootyView* uiBooty, IBootySlot* bootyStruct, IBattleContext* context) override;
};

}  // namespace cb::domain
