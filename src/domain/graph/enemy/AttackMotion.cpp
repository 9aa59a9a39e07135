#include "domain/graph/enemy/AttackMotion.h"

#include <memory>

#include "domain/creature/Creature.h"
#include "domain/graph/enemy/ActionNode.h"
#include "platform/async/CompletionSource.h"

namespace cb::domain {

async::Task<void> AttackMotion::PlayAsync(Creature& creature, Vector3 lungeDirection, float hitInterval,
                                          std::function<void(Creature& attacker)> onHit, async::CancellationToken ct) {
    // The state is the creature's own, so two enemies of one kind never share it.
    std::shared_ptr<CreatureAttack> attack = creature.AttackState;
    if (!attack) co_return;
    attack->OnAttackAction.Clear();
    attack->OnAttackEnd.Clear();
    attack->SetHitCount(1);
    attack->SetHitInterval(hitInterval);
    attack->SetLungeDirection(lungeDirection);

    async::CompletionSource<void> done;
    auto ended = std::make_shared<bool>(false);
    Subscription hit = attack->OnAttackAction.Subscribe([onHit = std::move(onHit), ended](Creature& attacker) {
        if (!*ended && onHit) onHit(attacker);
    });
    Subscription end = attack->OnAttackEnd.Subscribe([done, ended](Creature& attacker) mutable {
        if (*ended) return;
        *ended = true;
        attacker.GetCreatureHandler().Push(attacker, attacker.IdleState);
        done.TrySetResult();
    });
    auto cancelled = ct.Register([done]() mutable { done.TrySetCanceled(); });
    // A creature destroyed mid-motion never ends it: the turn must not wait for ever.
    auto gone = creature.LifetimeToken().Register([done]() mutable { done.TrySetCanceled(); });
    creature.GetCreatureHandler().Push(creature, attack);
    co_await ActionNode::AwaitQuietly(done.Task());
    *ended = true;
}

}  // namespace cb::domain
