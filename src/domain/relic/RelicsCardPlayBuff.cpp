#include "domain/relic/RelicsCardPlayBuff.h"

#include "domain/buff/Buff.h"
#include "domain/card/Card.h"
#include "domain/creature/IBattleContext.h"

namespace cb::domain {

::cb::async::Task<bool> RelicsCardPlayBuff::OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) {
    if (!Accepts(obj)) co_return false;
    if (!CheckTriggerable(relics, context)) co_return false;
    Creature* player = context ? context->Player() : nullptr;
    const auto buffTemplate = RelicsBuffGrant::Template(context, buff_);
    if (!buffTemplate) co_return true;
    const std::string name(Name());
    if (ToPlayer()) {
        granted_.Add(player, co_await RelicsBuffGrant::Grant(name, player, player, buffTemplate, &overrides_, ct, count_));
    } else {
        const auto enemies = RelicsBuffGrant::AliveEnemies(context);
        const auto taken = co_await RelicsBuffGrant::GrantAll(name, player, enemies, buffTemplate, &overrides_, ct, count_);
        for (size_t i = 0; i < enemies.size() && i < taken.size(); ++i) granted_.Add(enemies[i], taken[i]);
    }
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
