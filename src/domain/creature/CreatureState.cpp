/*
 * Runs a creature's states as a stack whose top alone is updated, and implements its idle, attack,
 * buff, death and summon states. Entering a state exits the one below it but keeps it on the
 * stack, so a pop can enter it again. An attack lunges as a coroutine or lands its hits at once;
 * buff and summon play a clip and then push idle. States and event listeners may push further
 * states from inside a callback, so flags, depth and running sequences are brought up to date
 * before control is handed out.
 */
#include "domain/creature/CreatureState.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "domain/creature/Creature.h"
#include "platform/async/Async.h"
#include "platform/base/Log.h"

namespace cb::domain {

// ---- CreatureHandler

CreatureHandler::~CreatureHandler() {
    // Bottom first, as the states were released when they were held in one list.
    for (size_t i = 0; i < kInlineStates; ++i) _first[i].reset();
    _more.clear();
}

CreatureState* CreatureHandler::Push(Creature& creature, std::shared_ptr<CreatureState> state) {
    if (!state) return nullptr;
    // The old top exits before the new state is stored, so its cleanup cannot undo what the new
    // state sets up on entering.
    if (_depth > 0) {
        // Held while it exits: the exit may push again.
        std::shared_ptr<CreatureState> top = At(_depth - 1);
        top->OnExit(creature);
    }
    // Taken before the move below empties the shared pointer.
    CreatureState* pushed = state.get();
    if (_depth < kInlineStates) {
        _first[_depth] = std::move(state);
    } else {
        // A deeper stack grows on in steps, not one state at a time.
        if (_more.capacity() == 0) _more.reserve(kInlineStates);
        _more.push_back(std::move(state));
    }
    // Counted before OnEnter because entering may push again, as a buff without a clip does: the
    // inner push must find this state on top to exit it. The caller still gets the state it
    // pushed, even if another now lies above it.
    ++_depth;
    pushed->OnEnter(creature);
    return pushed;
}

CreatureState* CreatureHandler::Pop(Creature& creature) {
    if (_depth == 0) return nullptr;
    // Moved out of the stack but held here, so the state lives through its own OnExit while the
    // stack already shows the one below as top.
    std::shared_ptr<CreatureState> top = std::move(At(_depth - 1));
    if (_depth > kInlineStates) _more.pop_back();
    --_depth;
    top->OnExit(creature);
    // The depth is read again, as the exit may itself have changed the stack.
    if (_depth == 0) return nullptr;
    CreatureState* next = At(_depth - 1).get();
    next->OnEnter(creature);
    return next;
}

void CreatureHandler::OnUpdate(Creature& creature) {
    if (_depth == 0) return;
    // The extra reference keeps the state alive if its update takes it off the stack.
    std::shared_ptr<CreatureState> top = At(_depth - 1);
    top->OnUpdate(creature);
}

// ---- CreatureIdle

void CreatureIdle::OnEnter(Creature& creature) {
    if (IAnimatorAniController* controller = creature.AniController()) controller->SetFlipX(false);
}

// ---- CreatureAttack

namespace {
constexpr double kTweenStep = 1.0 / 60.0;

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
// Out starts fast and slows down, in starts slowly and speeds up: halfway through the time they
// give 0.75 and 0.25. Both give exactly 0 at 0 and 1 at 1.
float EaseOutQuad(float t) { return t * (2.0f - t); }
float EaseInQuad(float t) { return t * t; }

// The next step of a move over the duration: a sixtieth, the last one shortened so the steps
// end exactly at the duration (what is left below a microsecond is no further step). The moves
// are awaited inline: an awaited inner task would resume its caller a frame later.
double NextStep(double elapsed, double duration) {
    // A duration of 0.04 s gives steps of about 0.0167, 0.0167 and 0.0067, then 0, which ends the
    // caller's loop. A duration of 0 gives no step at all.
    const double left = duration - elapsed;
    return left > 1e-6 ? std::min(kTweenStep, left) : 0.0;
}
float Progress(double elapsed, double duration) {
    // Uses the same microsecond limit as NextStep, so the last step counts as fully done even when
    // the summed steps fall short by rounding.
    return duration - elapsed <= 1e-6 ? 1.0f : static_cast<float>(elapsed / duration);
}
}  // namespace

// A lunge still waiting uses this state's members when it goes on, so it is cancelled before they
// are gone.
CreatureAttack::~CreatureAttack() { StopSequence(); }

CreatureAttack& CreatureAttack::SetHitCount(int32_t count) {
    _hitCount = std::max(count, 1);
    return *this;
}

CreatureAttack& CreatureAttack::SetHitInterval(float seconds) {
    _hitInterval = std::max(seconds, 0.0f);
    return *this;
}

CreatureAttack& CreatureAttack::SetLungeDirection(Vector3 d) {
    const float sqr = d.x * d.x + d.y * d.y + d.z * d.z;
    // {3, 4, 0} becomes {0.6, 0.8, 0}. A vector shorter than about 0.03 has no usable direction,
    // and dividing by a length of 0 would spoil the position, so it falls back to +x.
    if (sqr > 0.001f) {
        const float length = std::sqrt(sqr);
        _lungeDirection = {d.x / length, d.y / length, d.z / length};
    } else {
        _lungeDirection = {1, 0, 0};
    }
    return *this;
}

void CreatureAttack::FireHitsImmediate(Creature& creature) {
    // The count is read anew on each pass: if a listener pushes another state, OnExit sets it to 1
    // and the loop ends after the current hit.
    for (int32_t i = 0; i < _hitCount; ++i) {
        OnAttackAction.Raise(creature);
        if (_atOnceWatch) _atOnceWatch->Hit(creature);
    }
}

void CreatureAttack::StopSequence() {
    if (_activeSequence) {
        _activeSequence->Cancel();
        _activeSequence.reset();
    }
}

// The lunge waits on the time service; without one running there is nothing to wait on.
bool CreatureAttack::Lunges(const Creature& creature) { return creature.VisualTransform() && platform::async::Scheduler::Current(); }

void CreatureAttack::OnEnter(Creature& creature) {
    if (IAnimatorAniController* controller = creature.AniController()) {
        if (creature.AnimationMap) controller->Play(creature.AnimationMap->Attack(), false, true, 0);
        controller->AniSpeed(ATTACK_ANI_SPEED);
    }
    _visualTransform = creature.VisualTransform();
    if (Lunges(creature)) {
        _visualOriginPos = _visualTransform->LocalPosition();
        StopSequence();
        const float reach = LUNGE_DISTANCE * creature.VisualScaleMultiplier();
        const Vector3 target{_visualOriginPos.x + _lungeDirection.x * reach, _visualOriginPos.y + _lungeDirection.y * reach,
                             _visualOriginPos.z + _lungeDirection.z * reach};
        _activeSequence = std::make_unique<platform::async::CancellationTokenSource>();
        // Count and interval are passed by value, as OnExit resets the fields. Cancelling is the
        // normal way to break off a lunge, so only other failures are logged.
        RunSequence(creature, _activeSequence->Token(), _visualOriginPos, target, _hitCount, _hitInterval)
            .Forget([](std::exception_ptr failure) {
                if (!platform::async::IsCancellation(failure)) log::Error("[CreatureAttack] The lunge failed: " + platform::async::DescribeException(failure));
            });
        return;
    }
    FireHitsImmediate(creature);
    // No sequence exists on this path, so OnExit raises no end event and this is the only one.
    OnAttackEnd.Raise(creature);
    if (_atOnceWatch) _atOnceWatch->End(creature);
}

platform::async::Task<void> CreatureAttack::RunSequence(Creature& creature, platform::async::CancellationToken token, Vector3 origin, Vector3 target,
                                              int32_t hits, float interval) {
    IViewTransform* visual = _visualTransform;
    double elapsed = 0;
    for (double step; (step = NextStep(elapsed, FORWARD_TIME)) > 0;) {
        co_await platform::async::Delay(step, platform::async::DelayType::Scaled, token);
        elapsed += step;
        visual->SetLocalPosition(Lerp(origin, target, EaseOutQuad(Progress(elapsed, FORWARD_TIME))));
    }
    // The first hit lands on arrival at the far point. With 3 hits and an interval of 0.1 s the
    // others follow 0.1 and 0.2 s later, and only then does the way back begin.
    OnAttackAction.Raise(creature);
    // A hit handler may have ended the attack (another state pushed): then nothing here runs on.
    if (token.IsCancellationRequested()) co_return;
    for (int32_t hit = 1; hit < hits; ++hit) {
        co_await platform::async::Delay(interval, platform::async::DelayType::Scaled, token);
        OnAttackAction.Raise(creature);
        if (token.IsCancellationRequested()) co_return;
    }
    elapsed = 0;
    for (double step; (step = NextStep(elapsed, RETURN_TIME)) > 0;) {
        co_await platform::async::Delay(step, platform::async::DelayType::Scaled, token);
        elapsed += step;
        visual->SetLocalPosition(Lerp(target, origin, EaseInQuad(Progress(elapsed, RETURN_TIME))));
    }
    // Released before the event: a listener that pushes the next state runs OnExit, which would
    // take the attack for still running and raise the end a second time.
    _activeSequence.reset();
    OnAttackEnd.Raise(creature);
}

void CreatureAttack::OnExit(Creature& creature) {
    if (IAnimatorAniController* controller = creature.AniController()) controller->AniSpeed(1.0f);
    // Read before StopSequence clears it, so that a broken-off lunge still reports its end while a
    // finished one does not report it twice.
    const bool wasRunning = _activeSequence != nullptr;
    StopSequence();
    if (_visualTransform) _visualTransform->SetLocalPosition(_visualOriginPos);
    // Hit count, interval and direction hold for one attack only and must be set again before the
    // next push.
    _hitCount = 1;
    _hitInterval = DEFAULT_HIT_INTERVAL;
    _lungeDirection = {1, 0, 0};
    // Raised last, so that what a listener sets for a following attack is not overwritten by the
    // resets above.
    if (wasRunning) OnAttackEnd.Raise(creature);
}

// ---- the clip-driven states (buff, summon)

namespace {
// Registers the clip's end callback on the first entry only (the controller keeps every
// registration), then plays the clip. At the end, while the state is still active: clears it,
// runs the state's own step, pushes idle and raises the state's end event. An end arriving
// after another state took over is ignored.
template <class OnEnd>
void PlayClipToIdle(Creature& creature, IAnimatorAniController& controller, const std::string& name, bool& registered,
                    bool& active, Event<Creature&>& endEvent, OnEnd onEnd) {
    active = true;
    if (!registered) {
        registered = true;
        platform::engine::Ref<Creature> ref(creature);
        // The callback refers to the state's own flag and event instead of copying them, which
        // lets this single registration serve every later entry.
        controller.SetEndFunc(name, [ref, &active, &endEvent, onEnd] {
            Creature* owner = ref.Get();
            if (!active || !owner) return;
            // Cleared before idle is pushed, because that push exits this state: a summon still
            // marked active would log a break and raise its end twice.
            active = false;
            onEnd(*owner);
            // Idle comes before the event, so listeners find the creature idle and can push its
            // next state on top.
            owner->GetCreatureHandler().Push(*owner, owner->IdleState);
            endEvent.Raise(*owner);
        });
    }
    controller.Play(name, false, true, 0);
}
}  // namespace

// ---- CreatureBuff

void CreatureBuff::OnEnter(Creature& creature) {
    const std::string name = creature.AnimationMap ? creature.AnimationMap->Buff() : std::string();
    IAnimatorAniController* controller = creature.AniController();
    if (!name.empty() && controller && controller->HasState(name, 0)) {
        PlayClipToIdle(creature, *controller, name, _isCallbackRegistered, _isActive, OnBuffEnd, [](Creature&) {});
        return;
    }
    // Without a clip the buff is over at once. This push runs inside the one that is entering the
    // buff, and the end event follows in the same order as after a clip.
    creature.GetCreatureHandler().Push(creature, creature.IdleState);
    OnBuffEnd.Raise(creature);
}

// ---- CreatureDeath

void CreatureDeath::OnEnter(Creature& creature) {
    IAnimatorAniController* controller = creature.AniController();
    // Without a controller or a map no clip plays, and this state does not destroy the creature.
    if (!controller || !creature.AnimationMap) return;
    const std::string& name = creature.AnimationMap->Death();
    platform::engine::Ref<Creature> ref(creature);
    // Set before Play so the callback is in place whenever the clip ends; a creature already gone
    // by then is skipped.
    controller->SetEndFunc(name, [ref] {
        if (Creature* owner = ref.Get()) owner->Destroy();
    });
    controller->Play(name, false, false, 0);
}

// ---- CreatureSummon

namespace {
double RealNow() {
    const platform::async::Scheduler* scheduler = platform::async::Scheduler::Current();
    // Serves only the durations in the log; without a scheduler both readings are 0 and the log
    // shows 0ms.
    return scheduler ? scheduler->Now().RealTime : 0.0;
}
}  // namespace

void CreatureSummon::Play(Creature* creature) {
    if (!creature || !creature->SummonState) return;
    creature->GetCreatureHandler().Push(*creature, creature->SummonState);
}

void CreatureSummon::OnEnter(Creature& creature) {
    const std::string name = creature.AnimationMap ? creature.AnimationMap->Summon() : std::string();
    IAnimatorAniController* controller = creature.AniController();
    if (!name.empty() && controller && controller->HasState(name, 0)) {
        _startTime = RealNow();
        log::Info(fmt::format("[Summon] ENTER {} clip='{}'", creature.DisplayName(), name));
        PlayClipToIdle(creature, *controller, name, _isCallbackRegistered, _isActive, OnSummonEnd, [this](Creature& owner) {
            log::Info(fmt::format("[Summon] END   {} {:.0f}ms", owner.DisplayName(), (RealNow() - _startTime) * 1000.0));
        });
        return;
    }
    log::Info(fmt::format("[Summon] SKIP {} clip='{}' — 상태 미보유, 즉시 통과", creature.DisplayName(), name));
    // The active flag was never set on this path, so the exit caused by this push stays silent and
    // the end is raised once, below.
    creature.GetCreatureHandler().Push(creature, creature.IdleState);
    OnSummonEnd.Raise(creature);
}

void CreatureSummon::OnExit(Creature& creature) {
    if (!_isActive) return;
    // Cleared first, so the clip's own end, should it still arrive, is ignored. Raising the end
    // here as well releases whoever waits in WaitAsync when the summon is cut short.
    _isActive = false;
    log::Info(fmt::format("[Summon] BREAK {} {:.0f}ms — 중도 이탈", creature.DisplayName(), (RealNow() - _startTime) * 1000.0));
    OnSummonEnd.Raise(creature);
}

platform::async::Task<void> CreatureSummon::WaitAsync(Creature* creature, platform::async::CancellationToken token) {
    // Returns at once when no summon is playing, so the summon has to be started before it is
    // awaited.
    if (!creature || !creature->SummonState || !creature->SummonState->IsPlaying()) co_return;
    platform::async::CompletionSource<void> done;
    // The callbacks hold copies of one completion source, and the first to set it decides how the
    // wait ends; later attempts do nothing. The subscription and both registrations are locals, so
    // they last exactly as long as the wait.
    Subscription onEnd = creature->SummonState->OnSummonEnd.Subscribe([done](Creature&) mutable { done.TrySetResult(); });
    // The creature's own end also ends the wait, so it never resumes on a freed creature.
    platform::async::CancellationRegistration onCancel = token.Register([done]() mutable { done.TrySetCanceled(); });
    platform::async::CancellationRegistration onDestroy = creature->LifetimeToken().Register([done]() mutable { done.TrySetCanceled(); });
    co_await done.Task();
}

}  // namespace cb::domain
