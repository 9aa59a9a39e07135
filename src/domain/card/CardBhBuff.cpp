#include "domain/card/CardBhBuff.h"

#include <algorithm>
#include <memory>

#include "domain/buff/Buff.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "domain/card/Card.h"
#include "domain/card/CardEffectEstimate.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/TargetSnapshot.h"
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

::cb::platform::async::Task<void> CardBhBuff::ExecuteAsync(CardBehaviorContext context, ::cb::platform::async::CancellationToken ct) {
    IBattleContext* battle = context.Battle;
    Creature* caster = battle ? battle->Caster() : nullptr;
    if (!caster) co_return;
    // Held for the whole application: the lists keep referring to the template meanwhile.
    const std::shared_ptr<const Buff> buffTemplate = battle->BuffTemplate(buff);
    if (!buffTemplate) {
        cb::log::Warning("[CardBhBuff] no buff '" + buff + "' in this battle; nothing applied");
        co_return;
    }
    // Asked of the list itself (a virtual call) rather than cast at every play.
    auto* casterList = caster->BuffHandler().AsBuffHandler();
    if (!casterList) co_return;
    // A copy (an application waits, and the list may change meanwhile), kept in place.
    const TargetSnapshot targets(context.TargetList());
    for (Creature* target : targets) {
        if (!target || target->IsDestroyed() || !target->IsAlive()) continue;
        const int32_t stacks = count.GetCount(battle, target);
        if (stacks <= 0) continue;
        co_await casterList->ApplyBuff(*buffTemplate, caster, target, overrides.empty() ? nullptr : &overrides, ct, stacks);
    }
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
