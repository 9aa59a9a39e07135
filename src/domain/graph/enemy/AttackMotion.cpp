#include "domain/graph/enemy/AttackMotion.h"

#include <memory>
#include <optional>

#include "domain/creature/Creature.h"
#include "domain/graph/enemy/ActionNode.h"
#include "platform/async/CompletionSource.h"

namespace cb::domain {

namespace {

// The creature's attack state made ready for one motion: its events keep none of an earlier
// motion's handlers, and it lands one hit.
void Ready(CreatureAttack& attack, Vector3 lungeDirection, float hitInterval) {
    attack.OnAttackAction.Clear();
    attack.OnAttackEnd.Clear();
    attack.SetHitCount(1);
    attack.SetHitInterval(hitInterval);
    attack.SetLungeDirection(lungeDirection);
}

// A motion that lunges on the clock: waited for until its end, a cancellation or the creature's end.
platform::async::Task<void> PlayLungeAsync(Creature& creature, std::shared_ptr<CreatureAttack> attack, Vector3 lungeDirection,
                                           float hitInterval, std::function<void(Creature& attacker)> onHit,
                                           platform::async::CancellationToken ct) {
    Ready(*attack, lungeDirection, hitInterval);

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
    // A motion that ended inside the push leaves nothing to wait on or to cut short. A token
    // cancelled meanwhile still ends a motion that is under way, since a registration on a
    // cancelled token runs at once.
    if (watch.Ended) co_return;
    platform::async::CompletionSource<void> done = watch.Done.emplace();
    auto cancelled = ct.Register([done]() mutable { done.TrySetCanceled(); });
    // A creature destroyed mid-motion never ends it: the turn must not wait for ever.
    auto gone = lifetime.Register([done]() mutable { done.TrySetCanceled(); });
    co_await ActionNode::AwaitQuietly(done.Task());
    watch.Ended = true;
}

}  // namespace

bool AttackMotion::EndsAtOnce(const Creature& creature) { return !creature.AttackState || !CreatureAttack::Lunges(creature); }

platform::async::Task<void> AttackMotion::PlayAsync(Creature& creature, Vector3 lungeDirection, float hitInterval,
                                                    std::function<void(Creature& attacker)> onHit, platform::async::CancellationToken ct) {
    if (!EndsAtOnce(creature)) return PlayLungeAsync(creature, creature.AttackState, lungeDirection, hitInterval, std::move(onHit), std::move(ct));
    // Without a lunge the hits and the end come inside the push: the motion is over when it
    // returns, so it runs without a coroutine frame and its handlers live on the stack. A throw
    // ends the returned task, as it would end a coroutine's.
    try {
        // The state is the creature's own, so two enemies of one kind never share it.
        const std::shared_ptr<CreatureAttack> attack = creature.AttackState;
        if (!attack) return platform::async::Task<void>::CompletedTask();
        Ready(*attack, lungeDirection, hitInterval);
        // The watch hears the hits and the end where the handlers of the events just cleared
        // would, without a subscription; it is withdrawn as the push returns or throws.
        struct Watch final : CreatureAttack::IAtOnceWatch {
            std::function<void(Creature&)>& OnHit;
            CreatureAttack& Attack;
            bool Ended = false;
            Watch(std::function<void(Creature&)>& onHit, CreatureAttack& attack) : OnHit(onHit), Attack(attack) {}
            ~Watch() { Attack.SetAtOnceWatch(nullptr); }
            void Hit(Creature& attacker) override {
                if (OnHit) OnHit(attacker);
            }
            void End(Creature& attacker) override {
                if (Ended) return;
                Ended = true;
                attacker.GetCreatureHandler().Push(attacker, attacker.IdleState);
            }
        } watch(onHit, *attack);
        attack->SetAtOnceWatch(&watch);
        creature.GetCreatureHandler().Push(creature, attack);
        return platform::async::Task<void>::CompletedTask();
    } catch (...) {
        return platform::async::Task<void>::FromException(std::current_exception());
    }
}

}  // namespace cb::domain
