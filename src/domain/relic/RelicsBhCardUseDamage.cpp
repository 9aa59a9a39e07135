/*
 * Answers the play of one configured card with a series of strikes on the enemies. OnExecuteAsync
 * decides whether the play counts, and ExecuteAsync picks the targets once, then strikes and
 * pauses in turn until the strikes or the living targets run out.
 */
#include "domain/relic/RelicsBhCardUseDamage.h"

#include <algorithm>

#include "domain/context/IEnemyField.h"
#include "domain/creature/AllyScope.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/RelicsEffects.h"
#include "platform/async/Awaitables.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhCardUseDamage::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhCardUseDamage>("RelicsBhCardUseDamage")
                                             .Field("_card", &RelicsBhCardUseDamage::card_)
                                             .Field("_damagePercent", &RelicsBhCardUseDamage::damagePercent_)
                                             .Field("_damageCount", &RelicsBhCardUseDamage::damageCount_)
                                             .Field("_effectRef", &RelicsBhCardUseDamage::effectRef_)
                                             .Field("_waitTime", &RelicsBhCardUseDamage::waitTime_));
    return info;
}

bool RelicsBhCardUseDamage::Accepts(const RelicTriggerPayload& obj) const { return RelicsEffects::IsCardOf(PayloadCard(obj), card_); }

::cb::platform::async::Task<bool> RelicsBhCardUseDamage::OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) {
    if (!Accepts(obj) || !CheckTriggerable(relics, context)) co_return false;
    // The result is true even when the volley finds no field, player or target, because
    // ExecuteAsync reports nothing back.
    co_await ExecuteAsync(context, ct);
    co_return true;
}

::cb::platform::async::Task<void> RelicsBhCardUseDamage::ExecuteAsync(IBattleContext* context, Ct ct) {
    IEnemyField* field = context ? context->GameProceduralMapHandler() : nullptr;
    Creature* player = RelicsEffects::Player(context);
    if (!field || !player) co_return;
    // The target list is taken once, before the first strike, so an enemy that appears during the
    // volley is not hit.
    const std::vector<Creature*> targets = field->ReserveAliveEnemies();
    if (targets.empty()) co_return;
    // At least 1, which also keeps the two divisions below from dividing by zero.
    const int32_t strikes = std::max(damageCount_, 1);
    // The total is split, not repeated: 100 percent over 4 strikes gives 25 each. The float casts
    // keep the fraction, so 3 strikes give about 33.3.
    const float value = static_cast<float>(damagePercent_) / static_cast<float>(strikes);
    // A wait of 0.5 seconds over 4 strikes makes a pause of 0.125. It falls between strikes, so
    // three such pauses are waited.
    const double pause = static_cast<double>(waitTime_) / strikes;
    for (int32_t i = 0; i < strikes; ++i) {
        // Rebuilt for each strike, since a target may have died from an earlier strike or during
        // the pause.
        std::vector<Creature*> live;
        for (Creature* target : targets)
            if (AllyScope::IsAlive(target)) live.push_back(target);
        if (live.empty()) co_return;
        co_await context->PlayEffectAsync(effectRef_, player, live, 1,
                                          [player, value](Creature& target) { player->ApplyDamage(&target, value, nullptr, false, DamageKind::Normal); },
                                          ct);
        if (i < strikes - 1) co_await ::cb::platform::async::Delay(pause, ct);
    }
}

}  // namespace cb::domain
