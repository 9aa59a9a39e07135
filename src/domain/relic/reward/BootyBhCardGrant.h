#pragma once
// Room reward: every listed card (codes that name no card are left out) joins the run deck as
// the run's copy, the relics hear of each, and the cards are presented together; the slot ends
// as taken when the presentation is over (also when it failed). No cards: it ends at once.

#include <memory>
#include <string>
#include <vector>

#include "domain/relic/BootyBehavior.h"

namespace cb::domain {

class IRewardTables;

class BootyBhCardGrant final : public BootyBehavior {
    CB_BEHAVIOR_CLASS()
public:
    std::vector<std::string> cards;

    void TakeStart(IBootyView* uiBooty, IBootySlot* bootyStruct, IBattleContext* context) override;
    // The cards of the codes, in order, those that name no card left out (none without tables).
    std::vector<std::shared_ptr<const Card>> Cards(const IRewardTables* tables) const;
};

}  // namespace cb::domain
