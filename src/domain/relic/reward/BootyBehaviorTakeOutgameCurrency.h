#pragma once
// Room reward: an amount of an out-game currency, drawn as BootyBehaviorTakeCurrency draws it;
// paid with the run's result, or credited to the account at once with takeImmediately.

#include <cstdint>
#include <string>

#include "domain/relic/BootyBehavior.h"

namespace cb::domain {

class BootyBehaviorTakeOutgameCurrency final : public BootyBehavior {
    CB_BEHAVIOR_CLASS()
public:
    std::string currencyCode;
    int32_t minValue = 0;
    int32_t maxValue = 0;
    bool takeImmediately = false;

    void TakeStart(IBootyView* uiBooty, IBootySlot* bootyStruct, IBattleContext* context) override;
};

}  // namespace cb::domain
