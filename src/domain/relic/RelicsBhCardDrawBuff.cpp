/*
 * Fires a recorded buff grant when the payload card has the configured code. The card filter comes
 * first, then the trigger gate, then the grant to the player or the enemies, with the stacks taken
 * noted in granted_. OnEnd takes them back if isEnd_ is set.
 */
#include "domain/relic/RelicsBhCardDrawBuff.h"

#include "domain/buff/Buff.h"
#include "domain/card/Card.h"
#include "domain/creature/IBattleContext.h"
#include "domain/relic/RelicsBehaviorFields.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhCardDrawBuff::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhCardDrawBuff>("RelicsBhCardDrawBuff")
                                             .Field("_card", &RelicsBhCardDrawBuff::card_)
                                             .Field("_buff", &RelicsBhCardDrawBuff::buff_)
                                             .Field("_target", &RelicsBhCardDrawBuff::target_)
                                             .Field("_count", &RelicsBhCardDrawBuff::count_)
                                             .Field("_isEnd", &RelicsBhCardDrawBuff::isEnd_)
                                             .Field("_overrides", &RelicsBhCardDrawBuff::overrides_));
    return info;
}

// The checks run in order and the first mistake wins: data with no count and the target AllAllies
// reports only the count.
std::string RelicsBhCardDrawBuff::AuthoringError(std::string_view) const {
    if (!count_) return "\"count\" is required";
    if (target_ == RelicsTarget::AllAllies) return "the target AllAllies grants nothing on a card draw";
    return {};
}

::cb::platform::async::Task<bool> RelicsBhCardDrawBuff::OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) {
    // A card with another code leaves before the gate, so it cannot use up a limited firing.
    if (!Accepts(obj)) co_return false;
    if (!CheckTriggerable(relics, context)) co_return false;
    // GrantRecorded is told only whether the target is the player. AllAllies would be passed as
    // false, just like AllEnemy, and the buff would land on the enemies, so it has to stop here.
    if (target_ == RelicsTarget::AllAllies) co_return true;
    const auto buffTemplate = RelicsBuffGrant::Template(context, buff_);
    if (!buffTemplate) co_return true;
    // Resolved once per firing with no target creature, so the same count applies to whoever
    // receives the grant.
    const int32_t count = GetCount(context);
    co_await RelicsBuffGrant::GrantRecorded("RelicsBhCardDrawBuff", context, target_ == RelicsTarget::Player, buffTemplate, &overrides_, ct, count, granted_);
    co_return true;
}

bool RelicsBhCardDrawBuff::Accepts(const RelicTriggerPayload& obj) const {
    const Card* card = PayloadCard(obj);
    // The code must match exactly, and a payload without a card never matches.
    return card && card->CodeName() == card_;
}

bool RelicsBhCardDrawBuff::OnEnd(Relics& relics, IBattleContext* context) {
    if (!RelicsBehavior::OnEnd(relics, context)) return false;
    // Without isEnd_ the ledger is left as it is, and OnResetBattleState clears it later.
    if (isEnd_) granted_.TakeBackAll(RelicsBuffGrant::Template(context, buff_).get(), "OnEnd");
    return true;
}

}  // namespace cb::domain
