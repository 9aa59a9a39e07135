#pragma once
// Room reward: a choice among up to three named cards (codes that name no card are left out);
// the picked card's copy joins the run deck and the relics hear of it, then the buddies draw.
// The slot counts as taken once the choice and its presentation are over.

#include <string>

#include "domain/relic/BootyBehavior.h"

namespace cb::domain {

class BootyBehaviorCardSelectFixed final : public BootyBehavior {
    CB_BEHAVIOR_CLASS()
public:
    std::string card1;
    std::string card2;
    std::string card3;

    void TakeStart(IBootyView* uiBooty, IBootySlot* bootyStruct, IBattleContext* context) override;
};

}  // namespace cb::domain
