#pragma once
// Room reward: an amount of a run currency, drawn from minValue up to but not including
// maxValue on the run's room reward stream (the battle's reward stream without one). Nothing is granted
// for an amount not above 0 or a code that names no currency; the slot still ends as taken.

#include <cstdint>
#include <string>

#include "domain/relic/BootyBehavior.h"

namespace cb::domain {

class BattleStreamsFacet;

class BootyBehaviorTakeCurrency final : public BootyBehavior {
    CB_BEHAVIOR_CLASS()
public:
    std::string currencyCode;
    int32_t minValue = 0;
    int32_t maxValue = 0;

    void TakeStart(IBootyView* uiBooty, IBootySlot* bootyStruct, IBattleContext* context) override;
    // Ordinal comparison with currencyCode.
    bool GrantsCurrency(std::string_view code) const override { return code == currencyCode; }

    // An amount in [min, max): on the context's room reward stream, else the battle's reward stream; min when the
    // range is empty (max below min is an authoring mistake and is logged, drawing nothing).
    static int32_t DrawAmount(BattleStreamsFacet* context, int32_t min, int32_t max, std::string_view owner);
};

}  // namespace cb::domain
