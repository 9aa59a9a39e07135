/*
 * Drives an ally's animation states: a switch to idle, and one attack run as a coroutine. The
 * attack waits on a single completion source that four events race to settle: the attack's end,
 * the attacker's death, the caller's cancellation and the attacker's lifetime token. The first to
 * arrive decides the outcome, and the Try calls let later ones pass without effect.
 */
#include "domain/ally/AllyAttack.h"

#include <memory>
#include <string>

#include "domain/creature/Creature.h"
#include "platform/async/CompletionSource.h"

namespace cb::domain {

void EnterAllyIdle(Creature& creature) {
    if (creature.IdleState) creature.GetCreatureHandler().Push(creature, creature.IdleState);
    if (IAnimatorAniController* controller = creature.AniController()) {
        controller->Play(creature.AnimationMap ? creature.AnimationMap->Idle() : std::string("Idle"), true, false, 0);
    }
}

platform::async::Task<void> PlayAttackOnceAsync(Creature& attacker, std::function<void()> onFirstHit, platform::async::CancellationToken ct) {
    if (IAnimatorAniController* controller = attacker.AniController()) controller->SetFlipX(false);
    CreatureAttack& attack = *attacker.AttackState;
    // Drops every earlier subscriber, so a handler left from a previous attack cannot react to
    // this one.
    attack.OnAttackAction.Clear();
    attack.OnAttackEnd.Clear();
    platform::async::CompletionSource<void> done;
    auto onHit = std::make_shared<Subscription>();
    auto onEnd = std::make_shared<Subscription>();
    *onHit = attack.OnAttackAction.Subscribe([onHit, react = std::move(onFirstHit)](Creature&) {
        onHit->Dispose();
        if (react) react();
    });
    *onEnd = attack.OnAttackEnd.Subscribe([onEnd, done](Creature& owner) mutable {
        onEnd->Dispose();
        if (owner.IdleState) owner.GetCreatureHandler().Push(owner, owner.IdleState);
        done.TrySetResult();
    });
    Subscription onDeath = attacker.OnDeath.Subscribe([done](Creature&) mutable { done.TrySetResult(); });
    platform::async::CancellationRegistration onCancel = ct.Register([done]() mutable { done.TrySetCanceled(); });
    platform::async::CancellationRegistration onGone = attacker.LifetimeToken().Register([done]() mutable { done.TrySetCanceled(); });
    // Runs on each way out, including the exception of a cancelled wait. After a death, for
    // example, neither handler may have run and disposed itself.
    struct Release {
        std::shared_ptr<Subscription> a, b;
        ~Release() {
            a->Dispose();
            b->Dispose();
        }
    } release{onHit, onEnd};
    // Pushed last, so a notification raised during the push already finds its handlers.
    attacker.GetCreatureHandler().Push(attacker, attacker.AttackState);
    co_await done.Task();
}

}  // namespace cb::domain
