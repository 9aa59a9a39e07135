/*
 * A firing resolves its receivers, plays the optional effect on them and then pushes a shield to
 * each one. The receiver list is filled once and used for both steps, so those who show the effect
 * are those who get the shield.
 */
#include "domain/relic/RelicsBhShield.h"

#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/RelicsEffects.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhShield::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info = RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhShield>("RelicsBhShield")
                                                                                            .Field("_value", &RelicsBhShield::value_)
                                                                                            .Field("_target", &RelicsBhShield::target_)
                                                                                            .Field("_effectRef", &RelicsBhShield::effectRef_));
    return info;
}

::cb::platform::async::Task<bool> RelicsBhShield::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct ct) {
    AllyList receivers;
    // Serves as the trigger gate too: on false, neither effect nor shield happens.
    if (!ResolveReceivers(relics, context, target_, receivers)) co_return false;
    const bool visual = !effectRef_.empty();
    // Awaited before any shield is pushed, so if the effect throws, no receiver has gained one.
    if (visual) co_await RelicsEffects::Play(context, effectRef_, receivers, ct);
    for (Creature* receiver : receivers) RelicsEffects::PushShield(context, receiver, value_, visual);
    co_return true;
}

}  // namespace cb::domain
