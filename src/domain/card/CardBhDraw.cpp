/*
 * Draws cards through the battle's hand zone and adds the same count to the card's estimate. Both
 * paths use one count descriptor, and both treat a negative result as no draw. Describe builds the
 * class info for the two class names from one field list.
 */
#include "domain/card/CardBhDraw.h"

#include <algorithm>

#include "domain/card/CardEffectEstimate.h"
#include "domain/creature/IBattleContext.h"
#include "domain/context/IHandZone.h"
#include "domain/context/IHands.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

// C is the class being registered, so each name gets its own info while the fields stay in step.
template <class C>
::cb::tables::BehaviorClassInfo CardBhDraw::Describe(const char* name, const char* fullName) {
    return ::cb::tables::BehaviorClassBuilder<C>(name, fullName)
        .Root(CardBehavior::StaticRoot())
        .Field("_count", &C::count_)
        .Field("_conditions", &C::conditions_)
        .Build();
}

const ::cb::tables::BehaviorClassInfo& CardBhDraw::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info = Describe<CardBhDraw>("CardBhDraw", "cb::domain::CardBhDraw");
    return info;
}

const ::cb::tables::BehaviorClassInfo& CardBgDraw::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info = Describe<CardBgDraw>("CardBgDraw", "cb::domain::CardBgDraw");
    return info;
}

::cb::platform::async::Task<void> CardBhDraw::ExecuteAsync(CardBehaviorContext context, ::cb::platform::async::CancellationToken) {
    IHands* hands = context.Battle ? context.Battle->UICardHands() : nullptr;
    IHandZone* zone = hands ? hands->HandsSort() : nullptr;
    const int32_t n = count_.GetCount(context.Battle, nullptr);
    if (zone && n > 0) zone->Draw(n, DrawOrigin::Ability);
    return ::cb::platform::async::Task<void>::CompletedTask();
}

void CardBhDraw::AddEstimate(CardEffectEstimate& estimate, const Card&, IBattleContext* battle) const {
    // Added to what other behaviours put there; the floor at 0 keeps a count of -1 from turning an
    // estimate of 2 into 1.
    estimate.DrawCount += std::max(0, count_.GetCount(battle, nullptr));
    estimate.ReadsBattle = estimate.ReadsBattle || count_.ReadsBattle();
}

}  // namespace cb::domain
