/*
 * Ties an attached effect to the first event that ends it. Adopt checks its arguments, starts
 * KeepAttached in the background and returns a task that this run completes. Cancelled tokens and
 * the death or destruction of either creature all feed one linked source, so the run has a single
 * token to watch. The steps keep a fixed order: subscribe, check, play, complete the intro, wait,
 * unsubscribe, release the object, report a failure.
 */
#include "domain/buff/AttachEffectPlayer.h"

#include <memory>
#include <utility>
#include <vector>

#include "core/routines/TaskExtensions.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/CompletionSource.h"
#include "platform/base/Subscription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace cb::domain {
namespace {

using ::cb::platform::async::CancellationToken;
using ::cb::platform::async::CancellationTokenSource;
using ::cb::platform::async::CompletionSource;
using ::cb::platform::async::Task;

bool Gone(const ::cb::platform::engine::Ref<Creature>& creature) {
    Creature* c = creature.Get();
    return c == nullptr || c->IsDestroyed() || !c->IsAlive();
}

// Parameters are taken by value because the run goes on after Adopt has returned. The object and
// both creatures are held as Refs and asked again at each use, since they may be destroyed while
// the run waits.
Task<void> KeepAttached(::cb::platform::engine::Ref<::cb::platform::engine::GameObject> effectObject, ITargetAttachEffect* effect,
                        ::cb::platform::engine::Ref<Creature> source, ::cb::platform::engine::Ref<Creature> target,
                        CancellationToken subjectLifetime, BattlePresentationFacet* context, CancellationToken token, int32_t hitCount,
                        ICombatEffect::HitAction onHit, std::shared_ptr<CompletionSource<void>> intro) {
    const std::vector<CancellationToken> links{subjectLifetime, token};
    auto linked = std::make_shared<CancellationTokenSource>(CancellationTokenSource::CreateLinkedTokenSource(links));
    // Gone is also true for an empty reference, so without this flag an effect started with no
    // source would be cancelled at once.
    const bool hadSource = source.IsSet();
    std::vector<Subscription> watches;
    if (Creature* t = target.Get()) {
        watches.push_back(t->OnDeath.Subscribe([linked](Creature&) { linked->Cancel(); }));
        watches.push_back(t->OnDestroy.Subscribe([linked](Creature&) { linked->Cancel(); }));
    }
    if (Creature* s = source.Get()) {
        watches.push_back(s->OnDeath.Subscribe([linked](Creature&) { linked->Cancel(); }));
        watches.push_back(s->OnDestroy.Subscribe([linked](Creature&) { linked->Cancel(); }));
    }
    // A creature that died before the subscriptions were made may not raise its event again, so
    // its state is checked once here; the effect is then not played at all.
    if (Gone(target) || (hadSource && Gone(source))) linked->Cancel();
    if (auto* object = effectObject.Get()) object->SetParent(nullptr);

    const CancellationToken run = linked->Token();
    std::exception_ptr failure;
    if (!run.IsCancellationRequested()) {
        std::vector<Creature*> alone{target.Get()};
        try {
            co_await effect->PlayAsync(source.Get(), std::move(alone), hitCount, std::move(onHit), run);
        } catch (...) {
            // A cancelled opening just ends the run; anything else is reported after the release.
            if (!run.IsCancellationRequested()) failure = std::current_exception();
        }
    }
    // Reached whether the opening played, failed, was cancelled or was skipped, so whoever awaits
    // Adopt's task can go on. A failure does not reach that caller; it is rethrown at the end, to
    // FireAndLog.
    intro->TrySetResult();
    if (!failure && !run.IsCancellationRequested()) {
        CompletionSource<void> ended;
        // The callback holds ended by reference, so the registration is declared after it and is
        // destroyed before it.
        auto registration = run.Register([&ended] { ended.TrySetResult(); });
        co_await ended.Task();
    }
    watches.clear();
    if (auto* object = effectObject.Get(); object && context) context->ReleaseEffectObject(*object);
    if (failure) std::rethrow_exception(failure);
}

}  // namespace

Task<void> AttachEffectPlayer::Adopt(::cb::platform::engine::GameObject* effectObject, ITargetAttachEffect* effect, Creature* source,
                                     Creature* target, CancellationToken subjectLifetime, IBattleContext* context,
                                     CancellationToken token, int32_t hitCount, ICombatEffect::HitAction onHit) {
    if (effectObject == nullptr || effect == nullptr || context == nullptr) return Task<void>::CompletedTask();
    if (target == nullptr) {
        context->ReleaseEffectObject(*effectObject);
        return Task<void>::CompletedTask();
    }
    // Shared with the run, which completes it after Adopt's own pointer is gone.
    auto intro = std::make_shared<CompletionSource<void>>();
    ::cb::core::TaskExtensions::FireAndLog(KeepAttached(effectObject, effect, source, target, std::move(subjectLifetime), context,
                                                        std::move(token), hitCount, std::move(onHit), intro),
                                           "Adopt", __FILE__, __LINE__);
    return intro->Task();
}

}  // namespace cb::domain
