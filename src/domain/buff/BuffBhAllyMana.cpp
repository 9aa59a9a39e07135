/*
 * Passes a fixed amount of bonus mana to the battle for the buff's holder. The amount is read from
 * the field table and is not multiplied by the stack: with a count of 2 and 3 stacks, one use
 * grants 2.
 */
#include "domain/buff/BuffBhAllyMana.h"

#include <memory>
#include <string_view>
#include <vector>

#include "domain/buff/Buff.h"
#include "domain/buff/BuffEffects.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhAllyMana::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhAllyMana>("BuffBhAllyMana", "cb::domain::BuffBhAllyMana")
            .Root(BuffBehavior::StaticRoot())
            .Field("_manaCount", &BuffBhAllyMana::manaCount_)
            .Field("_attachEffectRef", &BuffBhAllyMana::attachEffectRef_)
            .Build();
    return info;
}

::cb::platform::async::Task<void> BuffBhAllyMana::OnUse(Buff& self, const BuffUse&, ::cb::platform::async::CancellationToken) const {
    Creature* holder = LivingHolder(self);
    IBattleContext* battle = BuffBattle(self);
    // A missing holder or battle, or a count of 0 (the default), makes the use a no-op that still
    // completes normally.
    if (holder && battle && manaCount_ > 0) battle->AddAllyBonusMana(*holder, manaCount_);
    return ::cb::platform::async::Task<void>::CompletedTask();
}

}  // namespace cb::domain
