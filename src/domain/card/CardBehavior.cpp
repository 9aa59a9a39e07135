/*
 * Supplies the defaults a card behaviour falls back on when its class overrides nothing, and the
 * slower paths behind two inline checks of the header. The gate walk is reached only when the
 * behaviour has gates, and the hand-select cast only while no answer is kept.
 */
#include "domain/card/CardBehavior.h"

#include <stdexcept>

#include "domain/card/IRequireHandSelect.h"
#include "domain/creature/IBattleContext.h"

namespace cb::domain {

const ::cb::tables::BehaviorRootInfo& CardBehavior::StaticRoot() {
    static const ::cb::tables::BehaviorRootInfo root{"CardBehavior", false};
    return root;
}

const std::vector<Creature*> CardBehaviorContext::kNoTargets;

::cb::platform::async::Task<void> CardBehavior::ExecuteAsync(CardBehaviorContext context, ::cb::platform::async::CancellationToken ct) {
    (void)context;
    (void)ct;
    return ::cb::platform::async::Task<void>::CompletedTask();
}

// Only a class whose RunsPlainNow says true is run so, and such a class runs it itself.
void CardBehavior::ExecutePlainNow(CardBehaviorContext& context) {
    (void)context;
    throw std::logic_error("[CardBehavior] a plain run asked of a class that has none");
}

void CardBehavior::ResolveHandSelect() const {
    handSelect_.Select.store(dynamic_cast<const IRequireHandSelect*>(this), std::memory_order_relaxed);
    // Stored last, with release: a reader whose acquire load sees Known true also sees the Select
    // written above, even when that answer is null.
    handSelect_.Known.store(true, std::memory_order_release);
}

bool CardBehavior::PassesEveryCondition(const Card& card, IBattleContext* battle, Creature* target) const {
    BehaviorConditionArgs args;
    args.SourceCard = &card;
    args.Target = target;
    args.Caster = battle ? battle->Caster() : nullptr;
    // An empty entry counts as passed; the first gate that fails ends the walk.
    for (const auto& condition : conditions_) {
        if (condition && !condition->IsCondition(args, battle)) return false;
    }
    return true;
}

}  // namespace cb::domain
