#include "domain/card/CardBhBuff.h"

#include <algorithm>
#include <memory>

#include "domain/buff/Buff.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "domain/card/Card.h"
#include "domain/card/CardEffectEstimate.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

namespace {
bool TargetsEnemies(::cb::tables::CardTargetType type) {
    return type == ::cb::tables::CardTargetType::AllTarget || type == ::cb::tables::CardTargetType::OneTarget;
}
}  // namespace

const ::cb::tables::BehaviorClassInfo& CardBhBuff::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<CardBhBuff>("CardBhBuff", "cb::domain::CardBhBuff")
            .Root(CardBehavior::StaticRoot())
            .Field("buff", &CardBhBuff::buff)
            .Field("count", &CardBhBuff::count)
            .Field("_overrides", &CardBhBuff::overrides)
            .Field("_conditions", &CardBhBuff::conditions_)
            .Build();
    return info;
}

namespace {

using ::cb::platform::async::CancellationToken;
using ::cb::platform::async::Task;
using BuffPtr = CreatureBuffHandler::BuffPtr;

// Applies the buff to the targets from `next` on, one after another while each application
// ends inside its call (the usual case). Gives the first application that has not ended, or one
// that ended failed or cancelled, with `next` past its target; an empty task once every target
// is done. The context's list is shared and stays as it is while the context lives.
Task<BuffPtr> ApplyWhileDone(const CardBhBuff& behavior, const CardBehaviorContext& context, Creature* caster,
                             CreatureBuffHandler& list, const Buff& buffTemplate, const CancellationToken& ct, size_t& next) {
    const std::vector<Creature*>& targets = context.TargetList();
    while (next < targets.size()) {
        Creature* target = targets[next++];
        if (!target || target->IsDestroyed() || !target->IsAlive()) continue;
        const int32_t stacks = behavior.count.GetCount(context.Battle, target);
        if (stacks <= 0) continue;
        Task<BuffPtr> applied = list.ApplyBuff(buffTemplate, caster, target,
                                               behavior.overrides.empty() ? nullptr : &behavior.overrides, ct, stacks);
        if (!applied.IsCompletedSuccessfully()) return applied;
    }
    return {};
}

// The applications from the first that waits: each awaited before the next target's starts, a
// failure or cancellation ending the behaviour with it.
Task<void> AwaitRestAsync(const CardBhBuff& behavior, CardBehaviorContext context, std::shared_ptr<const Buff> buffTemplate,
                          Creature* caster, CreatureBuffHandler& list, CancellationToken ct, Task<BuffPtr> pending, size_t next) {
    while (pending.IsValid()) {
        co_await pending;
        pending = ApplyWhileDone(behavior, context, caster, list, *buffTemplate, ct, next);
    }
}

}  // namespace

Task<void> CardBhBuff::ExecuteAsync(CardBehaviorContext context, CancellationToken ct) {
    IBattleContext* battle = context.Battle;
    Creature* caster = battle ? battle->Caster() : nullptr;
    if (!caster) return Task<void>::CompletedTask();
    // Held for the whole application: the lists keep referring to the template meanwhile.
    std::shared_ptr<const Buff> buffTemplate = battle->BuffTemplate(buff);
    if (!buffTemplate) {
        cb::log::Warning("[CardBhBuff] no buff '" + buff + "' in this battle; nothing applied");
        return Task<void>::CompletedTask();
    }
    // Asked of the list itself (a virtual call) rather than cast at every play.
    auto* casterList = caster->BuffHandler().AsBuffHandler();
    if (!casterList) return Task<void>::CompletedTask();
    // Headless every application ends inside its call: the behaviour then ends here, without a
    // coroutine frame; only an application that waits hands the rest to one.
    size_t next = 0;
    Task<BuffPtr> pending = ApplyWhileDone(*this, context, caster, *casterList, *buffTemplate, ct, next);
    if (!pending.IsValid()) return Task<void>::CompletedTask();
    if (pending.IsCompleted()) return Task<void>::FromException(pending.Exception());
    return AwaitRestAsync(*this, std::move(context), std::move(buffTemplate), caster, *casterList, std::move(ct),
                          std::move(pending), next);
}

void CardBhBuff::AddEstimate(CardEffectEstimate& estimate, const Card& card, IBattleContext* battle) const {
    if (!estimate.BuffCode.empty()) return;
    estimate.BuffCode = buff;
    estimate.BuffStacks = std::max(0, count.GetCount(battle, nullptr));
    estimate.BuffTargetsEnemy = TargetsEnemies(card.TargetType());
    estimate.ReadsBattle = estimate.ReadsBattle || count.ReadsBattle();
}

CardMotionType CardBhBuff::MotionType(const Card& card) const {
    return TargetsEnemies(card.TargetType()) ? CardMotionType::None : CardMotionType::Buff;
}

}  // namespace cb::domain
