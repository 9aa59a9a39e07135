/*
 * Filters the played card, passes the gates, then grants through GrantRecorded, which writes what
 * each receiver took into granted_. OnEnd settles that ledger, so every accepted end starts the
 * next window with an empty one.
 */
#include "domain/relic/RelicsCardPlayBuff.h"

#include "domain/buff/Buff.h"
#include "domain/card/Card.h"
#include "domain/creature/IBattleContext.h"

namespace cb::domain {

namespace {

::cb::platform::async::Task<bool> CardPlayGrantFiredAfter(::cb::platform::async::Task<void> grant) {
    co_await std::move(grant);
    co_return true;
}

}  // namespace

// A grant that finishes inside the call answers without a frame of this behaviour's own.
::cb::platform::async::Task<bool> RelicsCardPlayBuff::OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) {
    using ::cb::platform::async::Task;
    // Must precede the gates, so that a card that does not match spends no use.
    if (!Accepts(obj)) return Task<bool>::FromResult(false);
    if (!CheckTriggerable(relics, context)) return Task<bool>::FromResult(false);
    auto buffTemplate = RelicsBuffGrant::Template(context, buff_);
    // The gates have already passed, so the firing counts as done even though nothing is granted.
    if (!buffTemplate) return Task<bool>::FromResult(true);
    auto grant = RelicsBuffGrant::GrantRecorded(Name(), context, ToPlayer(), std::move(buffTemplate), &overrides_, std::move(ct), count_, granted_);
    if (!grant.IsCompletedSuccessfully()) return CardPlayGrantFiredAfter(std::move(grant));
    return Task<bool>::FromResult(true);
}

bool RelicsCardPlayBuff::Accepts(const RelicTriggerPayload& obj) const {
    const Card* card = PayloadCard(obj);
    return card && Matches(*card);
}

bool RelicsCardPlayBuff::OnEnd(Relics& relics, IBattleContext* context) {
    if (!RelicsBehavior::OnEnd(relics, context)) return false;
    // Without a template TakeBackAll removes no stacks but still empties the ledger.
    if (ToPlayer() && isEnd_) granted_.TakeBackAll(RelicsBuffGrant::Template(context, buff_).get(), "OnEnd");
    else granted_.Clear();
    return true;
}

}  // namespace cb::domain
