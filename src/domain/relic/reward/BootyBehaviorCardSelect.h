#pragma once
// Room reward: a card choice of count picks from card offers (rare and hero cards only when the
// run leans that way; common cards left out, the grade gate on, the player may close it). Each
// picked card's copy joins the run deck and the relics hear of it; then the buddies draw their
// reward cards. The slot counts as taken once the whole choice and its presentation are over,
// also when the player closed the choice without a card. Accepts a map count.

#include <cstdint>

#include "domain/relic/BootyBehavior.h"
#include "domain/relic/reward/CardRewardPicker.h"

namespace cb::domain {

class BootyBehaviorCardSelect : public BootyBehavior {
    CB_BEHAVIOR_CLASS()
public:
    int32_t count = 1;

    void TakeStart(IBootyView* uiBooty, IBootySlot* bootyStruct, IBattleContext* context) override;
    bool TryOverrideCount(int32_t value) override;
    // The options of the offers.
    virtual CardPickOptions Options() const;
};

}  // namespace cb::domain
