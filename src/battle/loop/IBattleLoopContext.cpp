#include "battle/loop/IBattleLoopContext.h"

#include "battle/table/UICardHands.h"

namespace cb::battle {

UICardHands* HandTableOf(const domain::IBattleContext& context) {
    return dynamic_cast<UICardHands*>(context.UICardHands());
}

}  // namespace cb::battle
