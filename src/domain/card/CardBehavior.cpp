#include "domain/card/CardBehavior.h"

#include "domain/creature/IBattleContext.h"

namespace cb::domain {

const ::cb::tables::BehaviorRootInfo& CardBehavior::StaticRoot() {
    static const ::cb::tables::BehaviorRootInfo root{"CardBehavior", false};
    return root;
}

const std::vector<Creature*> CardBehaviorContext::kNoTargets;

::cb::async::Task<void> CardBehavior::ExecuteAsync(CardBehaviorContext context, ::cb::async::CancellationToken ct) {
    (void)context;
    (void)ct;
    return ::cb::async::Task<void>::CompletedTask();
}

bool CardBehavior::PassesConditions(const Card& card, IBattleContext* battle, Creature* target) const {
    // Most behaviours have no gate; every queued run asks.
    if (conditions_.empty()) return true;
    BehaviorConditionArgs args;
    args.SourceCard = &card;
    args.Target = target;
    args.Caster = battle ? battle->Caster() : nullptr;
    for (const auto& condition : conditions_) {
        if (condition && !condition->IsCondition(args, battle)) return false;
    }
    return true;
}

}  // namespace cb::domain
