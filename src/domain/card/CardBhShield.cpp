/*
 * Grants shield to the targets and shows the same count beforehand as a preview mark, a
 * description value and an estimate. The play, preview and description work out the count with the
 * receiver at hand, while the estimate has no target and so reads a target's buff stack as 0. Only
 * the description applies the receiver's shield multiplier here.
 */
#include "domain/card/CardBhShield.h"

#include <algorithm>

#include "domain/card/Card.h"
#include "domain/card/CardBattleState.h"
#include "domain/card/CardEffectEstimate.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/CombatRounding.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& CardBhShield::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<CardBhShield>("CardBhShield", "cb::domain::CardBhShield")
            .Root(CardBehavior::StaticRoot())
            .Field("count", &CardBhShield::count)
            .Field("_conditions", &CardBhShield::conditions_)
            .Build();
    return info;
}

::cb::platform::async::Task<void> CardBhShield::ExecuteAsync(CardBehaviorContext context, ::cb::platform::async::CancellationToken) {
    Creature* caster = context.Battle ? context.Battle->Caster() : nullptr;
    for (Creature* target : context.TargetList()) {
        if (!target || target->IsDestroyed()) continue;
        // Worked out anew for each target, since a count based on the target's buff stacks can
        // differ between them.
        const int32_t amount = count.GetCount(context.Battle, target);
        if (amount > 0) target->ShieldHandler().AddShield(static_cast<float>(amount), caster, false);
    }
    return ::cb::platform::async::Task<void>::CompletedTask();
}

void CardBhShield::OnHandCardMode(Card& card, HandCardMode mode, IBattleContext* battle) {
    // Other modes return without touching any mark.
    if (mode != HandCardMode::Use || !battle) return;
    CardBattleState::NotePreviewMarks();
    for (Creature* target : CardBattleState::ByTargetType(card.TargetType(), battle)) {
        if (!target || target->IsDestroyed()) continue;
        const int32_t amount = count.GetCount(battle, target);
        if (amount > 0) target->AddMarkShield(CardBattleState::ShieldMark, amount);
    }
}

void CardBhShield::ScaleDescriptionValues(::cb::tables::BehaviorJson& json, const Card& card, IBattleContext& battle,
                                          bool withModifiers) const {
    const auto receivers = CardBattleState::ByTargetType(card.TargetType(), &battle);
    // With no receiver or several there is no single figure to show, so the JSON keeps its
    // authored count.
    if (receivers.size() != 1 || !receivers.front()) return;
    Creature& receiver = *receivers.front();
    const float amount = static_cast<float>(count.GetCount(&battle, &receiver));
    // The descriptor object is replaced by a plain number. Halves go to the even neighbour: 5 at a
    // multiplier of 1.5 is 7.5 and shows 8, while 3 gives 4.5 and shows 4.
    json["count"] = withModifiers ? RoundHalfEven(amount * receiver.GetShieldTakenMultiplier()) : RoundHalfEven(amount);
}

void CardBhShield::AddEstimate(CardEffectEstimate& estimate, const Card&, IBattleContext* battle) const {
    estimate.ShieldGain += std::max(0, count.GetCount(battle, nullptr));
    estimate.ReadsBattle = estimate.ReadsBattle || count.ReadsBattle();
}

}  // namespace cb::domain
