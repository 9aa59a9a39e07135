/*
 * Hands a tap to TakeAfterPick with a lambda that starts DeckEdit's remove choice for the token it
 * is given; the class registers no fields.
 */
#include "domain/relic/reward/BootyBhCardRemove.h"

#include "domain/relic/reward/DeckEdit.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BootyBhCardRemove::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BootyBhCardRemove>("BootyBhCardRemove", "cb::domain::BootyBhCardRemove").Root(BootyBehavior::StaticRoot()).Build();
    return info;
}

void BootyBhCardRemove::TakeStart(IBootyView* uiBooty, IBootySlot* bootyStruct, IBattleContext* context) {
    // The context is captured as a plain pointer and must still be valid when the lambda runs.
    TakeAfterPick([context](Ct ct) { return DeckEdit::ChooseRemove(context, std::move(ct)); }, uiBooty, bootyStruct);
}

}  // namespace cb::domain
