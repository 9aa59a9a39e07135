#include "domain/relic/RelicsCardPlayBuff.h"

#include "domain/buff/Buff.h"
#include "domain/card/Card.h"
#include "domain/creature/IBattleContext.h"

namespace cb::domain {

::cb::platform::async::Task<bool> RelicsCardPlayBuff::OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) {
    if (!Accepts(obj)) co_return false;
    if (!CheckTriggerable(relics, context)) co_return false;
    const auto buffTemplate = RelicsBuffGrant::Template(context, buff_);
    if (!buffTemplate) co_return true;
    co_await RelicsBuffGrant::GrantRecorded(Name(), context, ToPlayer(), buffTemplate, &overrides_, ct, count_, granted_);
    co_return true;
}

bool RelicsCardPlayBuff::Accepts(const RelicTriggerPayload& obj) const {
    const Card* card = PayloadCard(obj);
    return card && Matches(*card);
}

bool RelicsCardPlayBuff::OnEnd(Relics& relics, IBattleContext* context) {
    if (!RelicsBehavior::OnEnd(relics, context)) return false;
    if (ToPlayer() && isEnd_) granted_.TakeBackAll(RelicsBuffGrant::Template(context, buff_).get(), "OnEnd");
    else granted_.Clear();
    return true;
}

}  // namespace cb::domain
