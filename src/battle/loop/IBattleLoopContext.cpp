#include "battle/loop/IBattleLoopContext.h"

#include "battle/table/UICardHands.h"

namespace cb::battle {

void IBattleLoopContext::CopyCards(std::vector<domain::Card*>& out) const { out = Cards(); }

UICardHands* HandTableOf(const domain::IBattleContext& context) {
    return dynamic_cast<UICardHands*>(context.UICardHands());
}

}  // namespace cb::battle
