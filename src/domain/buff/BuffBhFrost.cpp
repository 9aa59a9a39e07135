/*
 * Turns frost stacks into damage and into stuns. OnUse leaves the hit to the shared damage helper,
 * while OnApplied trades full groups of stacks for stacks of the Stun buff. Both read settings
 * that StaticClass binds to named fields; the stack count itself lives in the held Buff, so the
 * behaviour object stays unchanged.
 */
#include "domain/buff/BuffBhFrost.h"

#include <memory>
#include <string_view>
#include <vector>

#include "domain/buff/Buff.h"
#include "domain/buff/BuffEffects.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhFrost::StaticClass() {
    // Built once, on the first call; later calls return the same object, so the reference stays
    // valid.
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhFrost>("BuffBhFrost", "cb::domain::BuffBhFrost")
            .Root(BuffBehavior::StaticRoot())
            .Field("_damagePercent", &BuffBhFrost::damagePercent_)
            .Field("_maxStack", &BuffBhFrost::maxStack_)
            .Field("_stunEveryStack", &BuffBhFrost::stunEveryStack_)
            .Field("_attachEffectRef", &BuffBhFrost::attachEffectRef_)
            .Build();
    return info;
}

::cb::platform::async::Task<void> BuffBhFrost::OnUse(Buff& self, const BuffUse&, ::cb::platform::async::CancellationToken) const {
    DealBuffDamageOverTime(self, damagePercent_, DamageKind::Frost);
    return ::cb::platform::async::Task<void>::CompletedTask();
}

namespace {
constexpr std::string_view StunCode = "Stun";
}  // namespace

::cb::platform::async::Task<void> BuffBhFrost::OnApplied(Buff& self, ::cb::platform::async::CancellationToken token) const {
    // The test for a value below 1 also keeps the division further down from dividing by zero.
    if (stunEveryStack_ < 1 || self.Stack() < stunEveryStack_) co_return;
    Creature* holder = LivingHolder(self);
    CreatureBuffHandler* list = BuffListOf(holder);
    IBattleContext* battle = BuffBattle(self);
    const std::shared_ptr<const Buff> stun = battle ? battle->BuffTemplate(StunCode) : nullptr;
    // Checked before any stack is taken, so a missing list or template costs the frost nothing. A
    // null holder ends here too, since BuffListOf gives null for it.
    if (list == nullptr || !stun) co_return;
    // Whole groups only, counted before SubStack lowers the stack: 7 stacks at 3 per stun give 2,
    // so 6 stacks go, 1 stays and Stun is applied with 2.
    const int32_t freezes = self.Stack() / stunEveryStack_;
    // The stacks go first: an end of the frost cannot leave the stun half given.
    co_await list->SubStack(self, freezes * stunEveryStack_, token);
    co_await list->ApplyBuff(*stun, self.Caster(), holder, nullptr, token, freezes);
}

}  // namespace cb::domain
