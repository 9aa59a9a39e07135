/*
 * Hands a tap to TakeAfterPick with a lambda that starts DeckEdit's enhance choice for the token
 * it is given; the class registers no fields.
 */
#include "domain/relic/reward/BootyBhCardEnhance.h"

#include "domain/relic/reward/DeckEdit.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BootyBhCardEnhance::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BootyBhCardEnhance>("BootyBhCardEnhance", "cb::domain::BootyBhCardEnhance").Root(BootyBehavior::StaticRoot()).Build();
    return info;
}

void BootyBhCardEnhance::TakeStart(IBootyView* uiBooty, IBootySlot* bootyStruct, IBattleContext* context) {
    // The context is captured as a plain pointer and must still be valid when the lambda runs.
    TakeAfterPick([context](Ct ct) { return DeckEdit::ChooseEnhance(context, std::move(ct)); }, uiBooty, bootyStruct);
}

}  // namespace cb::domain
