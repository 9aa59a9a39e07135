#include "battle/loop/IBattleLoopContext.h"

#include <type_traits>
#include <typeinfo>

#include "battle/table/UICardHands.h"

namespace cb::battle {

static_assert(std::is_final_v<UICardHands>, "HandTableOf checks the table's exact type");

UICardHands* HandTableOf(const domain::BattleHandAreaFacet& context) {
    // The table class is final: an exact type check says what a cast would, for a comparison
    // instead of a walk of the class hierarchy (the loop asks several times a round).
    domain::IHands* hands = context.UICardHands();
    if (!hands || typeid(*hands) != typeid(UICardHands)) return nullptr;
    return static_cast<UICardHands*>(hands);
}

}  // namespace cb::battle
