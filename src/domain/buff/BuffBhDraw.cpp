/*
 * Draws cards into the hand when a buff on a living, non-enemy holder is used. The hand is reached
 * through the battle, and the card count is not scaled by the stack: a count of 2 at 3 stacks
 * draws 2 per use.
 */
#include "domain/buff/BuffBhDraw.h"

#include <memory>
#include <string_view>
#include <vector>

#include "domain/buff/Buff.h"
#include "domain/buff/BuffEffects.h"
#include "domain/context/IHandZone.h"
#include "domain/context/IHands.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhDraw::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhDraw>("BuffBhDraw", "cb::domain::BuffBhDraw")
            .Root(BuffBehavior::StaticRoot())
            .Field("_count", &BuffBhDraw::count_)
            .Field("_attachEffectRef", &BuffBhDraw::attachEffectRef_)
            .Build();
    return info;
}

::cb::platform::async::Task<void> BuffBhDraw::OnUse(Buff& self, const BuffUse&, ::cb::platform::async::CancellationToken) const {
    Creature* holder = LivingHolder(self);
    IBattleContext* battle = BuffBattle(self);
    // Null is carried down from battle to hands to hand, so the single check on hand below covers
    // all three.
    IHands* hands = battle ? battle->UICardHands() : nullptr;
    IHandZone* hand = hands ? hands->HandsSort() : nullptr;
    if (holder && !holder->IsEnemyCreature() && hand && count_ > 0) hand->Draw(count_, DrawOrigin::Ability);
    return ::cb::platform::async::Task<void>::CompletedTask();
}

}  // namespace cb::domain
