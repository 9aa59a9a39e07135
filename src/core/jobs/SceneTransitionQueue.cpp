/*
 * Runs scene transitions one at a time over a stage: wait for the turn, cover, load, then hold the
 * cover until Reveal is called or a timeout passes. RunAsync finishes once the scene is loaded,
 * but the turn is held until the reveal ends, when Release hands it to the longest-waiting
 * transition. The phase decides what a Reveal call does at each moment, and the turn number tells
 * one transition's timeout from the next one's.
 */
#include "core/jobs/SceneTransitionQueue.h"

#include <array>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "platform/async/Awaitables.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"

namespace cb::core {

namespace {
// Indexed by the numeric value of Phase in both directions, so the order here must follow its
// enumerators.
constexpr std::array<std::string_view, 6> kPhaseNames = {"Idle", "Entering", "Covering", "Loading", "AwaitingReveal", "Revealing"};
}

std::string_view SceneTransitionQueue::PhaseName(Phase phase) {
    const auto index = static_cast<std::size_t>(phase);
    return index < kPhaseNames.size() ? kPhaseNames[index] : std::string_view{};
}

std::optional<SceneTransitionQueue::Phase> SceneTransitionQueue::PhaseFromName(std::string_view name) {
    for (std::size_t i = 0; i < kPhaseNames.size(); ++i) {
        if (kPhaseNames[i] == name) return static_cast<Phase>(i);
    }
    return std::nullopt;
}

SceneTransitionQueue::SceneTransitionQueue(ISceneTransitionStage* stage, double revealTimeoutSeconds)
    : _stage(stage), revealTimeoutSeconds_(revealTimeoutSeconds) {
    if (_stage == nullptr) throw std::invalid_argument("stage");
    // Refuses zero, negative, NaN and infinite timeouts.
    if (!(revealTimeoutSeconds > 0.0) || !std::isfinite(revealTimeoutSeconds)) {
        throw std::invalid_argument("revealTimeoutSeconds");
    }
}

SceneTransitionQueue::~SceneTransitionQueue() { StopRevealWatch(); }

platform::async::Task<void> SceneTransitionQueue::RunAsync(bool prologue, platform::async::CancellationToken ct, EnterStep onEnter) {
    // A token that is already cancelled fails here, before a turn or a place in the line is taken.
    // Once the turn is acquired the token is not consulted again, so cover and load run to their
    // end.
    ct.ThrowIfCancellationRequested();
    co_await AcquireAsync(ct);

    // A catch block cannot contain co_await, so the failure is stored and the clean-up awaited
    // after the block.
    std::exception_ptr failure;
    try {
        if (onEnter) co_await onEnter();
        _phase = Phase::Covering;
        co_await _stage->CoverAsync(prologue);
        _phase = Phase::Loading;
        co_await _stage->LoadAsync();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await AbortAsync();
        std::rethrow_exception(failure);
    }

    _phase = Phase::AwaitingReveal;
    // A Reveal that came before loading finished was only remembered; it is used up here and the
    // cover is removed at once, with no timeout started.
    if (_revealRequested) {
        _revealRequested = false;
        StartReveal();
    } else {
        WatchForReveal();
    }
}

platform::async::Task<void> SceneTransitionQueue::AcquireAsync(platform::async::CancellationToken ct) {
    if (_phase == Phase::Idle) {
        _phase = Phase::Entering;
        // A new number for each holder of the turn, by which a late timeout can see that its
        // transition is over.
        ++turn_;
        co_return;
    }
    platform::async::CompletionSource<bool> waiter;
    _waiters.push_back(waiter);
    platform::async::CancellationRegistration registration;
    if (ct.CanBeCanceled()) {
        // Cancellation and Release both try to complete the same waiter, and the first one wins. A
        // cancelled waiter stays in _waiters until Release skips it.
        registration = ct.Register([waiter, ct]() mutable { waiter.TrySetCanceled(ct); });
    }
    co_await waiter.Task();  // a cancelled waiter fails here with the cancellation
    registration.Dispose();
    // Release has just set the phase to Idle; marking it busy right after waking stops another
    // RunAsync from taking the same turn.
    _phase = Phase::Entering;
    ++turn_;
}

void SceneTransitionQueue::Reveal() {
    switch (_phase) {
        case Phase::Idle:
        case Phase::Revealing: return;
        case Phase::AwaitingReveal: StartReveal(); return;
        // Too early to uncover the scene, so the request is kept for RunAsync to find after the
        // load.
        case Phase::Entering:
        case Phase::Covering:
        case Phase::Loading: _revealRequested = true; return;
    }
}

void SceneTransitionQueue::StartReveal() {
    // The timeout is stopped first so that it cannot start a second reveal.
    StopRevealWatch();
    // Nobody awaits the reveal: a failure of the stage's reveal is logged as unobserved.
    RevealAsync().Forget();
}

platform::async::Task<void> SceneTransitionQueue::RevealAsync() {
    _phase = Phase::Revealing;
    std::exception_ptr failure;
    try {
        co_await _stage->RevealAsync();
    } catch (...) {
        failure = std::current_exception();
    }
    // The turn is given up whether or not the reveal failed, or every waiting transition would be
    // stuck behind it.
    Release();
    if (failure) std::rethrow_exception(failure);
}

platform::async::Task<void> SceneTransitionQueue::AbortAsync() {
    // The phase stays as it is until Release: a Reveal arriving meanwhile only sets the
    // request flag, which Release clears.
    std::exception_ptr failure;
    // Removes the cover after a failed enter step, cover or load, so that the screen does not stay
    // covered.
    try {
        co_await _stage->RevealAsync();
    } catch (...) {
        failure = std::current_exception();
    }
    Release();
    if (failure) std::rethrow_exception(failure);
}

void SceneTransitionQueue::Release() {
    StopRevealWatch();
    // The state must be reset before a waiter is woken: it sets its own phase inside TrySetResult,
    // and a later reset would wipe that out.
    _phase = Phase::Idle;
    _revealRequested = false;
    // TrySetResult gives false for a waiter that was already cancelled, so the turn passes to the
    // next one. If none accepts, the queue stays Idle.
    while (!_waiters.empty()) {
        platform::async::CompletionSource<bool> next = std::move(_waiters.front());
        _waiters.pop_front();
        // The woken transition resumes inside this call and takes the turn at once.
        if (next.TrySetResult(true)) break;
    }
}

void SceneTransitionQueue::WatchForReveal() {
    StopRevealWatch();
    if (platform::async::Scheduler::Current() == nullptr) return;  // no loop: no time can pass
    revealWatch_ = std::make_unique<platform::async::CancellationTokenSource>();
    RevealWatchAsync(turn_, revealWatch_->Token()).Forget();
}

void SceneTransitionQueue::StopRevealWatch() {
    if (revealWatch_) {
        // The member is emptied before Cancel, so code resumed by the cancellation that calls this
        // again finds nothing to stop, and the source lives until Cancel returns.
        std::unique_ptr<platform::async::CancellationTokenSource> watch = std::move(revealWatch_);
        watch->Cancel();
    }
}

platform::async::Task<void> SceneTransitionQueue::RevealWatchAsync(uint64_t turn, platform::async::CancellationToken token) {
    // Cancelled (quietly) as soon as the reveal starts, the turn is released or the queue goes.
    co_await platform::async::Delay(revealTimeoutSeconds_, platform::async::DelayType::Unscaled, token);
    // Checked again after the wait: the timeout may act only if the same transition still holds
    // the turn and still waits for its reveal.
    if (turn_ != turn || _phase != Phase::AwaitingReveal) co_return;
    log::Warning(fmt::format("[SceneTransitionQueue] The scene did not ask for its reveal within {} s; revealing it now",
                             revealTimeoutSeconds_));
    StartReveal();
}

}  // namespace cb::core
