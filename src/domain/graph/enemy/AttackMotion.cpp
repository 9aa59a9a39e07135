#include "domain/graph/enemy/AttackMotion.h"

#include <memory>
#include <optional>

#include "domain/creature/Creature.h"
#include "domain/graph/enemy/ActionNode.h"
#include "platform/async/CompletionSource.h"

namespace cb::domain {

platform::async::Task<void> AttackMotion::PlayAsync(Creature& creature, Vector3 lungeDirection, float hitInterval,
                                          std::function<void(Creature& attacker)> onHit, platform::async::CancellationToken ct) {
    // The state is the creature's own, so two enemies of one kind never share it.
    std::shared_ptr<CreatureAttack> attack = creature.AttackState;
    if (!attack) co_return;
    attack->OnAttackAction.Clear();
    attack->OnAttackEnd.Clear();
    attack->SetHitCount(1);
    attack->SetHitInterval(hitInterval);
    attack->SetLungeDirection(lungeDirection);

    // What the end handler shares with this frame, reached by its address (a handler holding
    // only a pointer is kept without an allocation). The frame outlives both registrations, which
    // end with it; the end handler takes what it needs before the push that may end the frame.
    // The hit is the caller's own handler, registered as it is and withdrawn with the frame: the
    // attack raises its hits before its end, and the next motion clears both events first. The
    // completion is made only for a motion still under way after the push.
    struct Watch {
        bool Ended = false;
        std::optional<platform::async::CompletionSource<void>> Done;
        Subscription Hit;
    } watch;
    Watch* const shared = &watch;
    if (onHit) watch.Hit = attack->OnAttackAction.Subscribe(std::move(onHit));
    Subscription end = attack->OnAttackEnd.Subscribe([shared](Creature& attacker) {
        if (shared->Ended) return;
        shared->Ended = true;
        std::optional<platform::async::CompletionSource<void>> done = shared->Done;
        attacker.GetCreatureHandler().Push(attacker, attacker.IdleState);
        if (done) done->TrySetResult();
    });
    // Taken before the push: the creature is not touched once its motion has run.
    platform::async::CancellationToken lifetime = creature.LifetimeToken();
    creature.GetCreatureHandler().Push(creature, attack);
    // Without a visual the motion has ended inside the push: there is nothing left to wait on or
    // to cut short. A token cancelled meanwhile still ends a motion that is under way, since a
    // registration on a cancelled token runs at once.
    if (watch.Ended) co_return;
    platform::async::CompletionSource<void> done = watch.Done.emplace();
    auto cancelled = ct.Register([done]() mutable { done.TrySetCanceled(); });
    // A creature destroyed mid-motion never ends it: the turn must not wait for ever.
    auto gone = lifetime.Register([done]() mutable { done.TrySetCanceled(); });
    co_await ActionNode::AwaitQuietly(done.Task());
    watch.Ended = true;
}

}  // namespace cb::domain
