#pragma once
// Runs scene changes one at a time behind a screen cover: cover, load, then reveal once the
// new scene asks for it (Reveal), which may be before or after loading has finished. A change
// requested while another runs waits for its turn, in order of arrival; the transition keeps
// the turn until its reveal (or its abort) has ended. The queue only drives its stage.
//
// A scene that never asks for its reveal would hold the turn for ever and block every later
// scene change. So once loading is done, the queue waits at most RevealTimeoutSeconds of
// unscaled time for Reveal; then it logs a warning and starts the reveal itself.
//
// Main thread only; every step is a task on the frame loop. The queue must outlive its
// transitions (the scene service keeps it for the life of the app).

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "core/jobs/ISceneTransitionStage.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/Task.h"

namespace cb::core {

class SceneTransitionQueue {
public:
    enum class Phase : int32_t {
        Idle = 0,            // no transition holds the turn
        Entering = 1,        // a transition has the turn and runs its on-enter step
        Covering = 2,        // the stage is covering the screen
        Loading = 3,         // the stage is loading the new scene
        AwaitingReveal = 4,  // loading is done; the transition waits for Reveal
        Revealing = 5,       // the stage is removing the cover
    };
    static std::string_view PhaseName(Phase phase);
    static std::optional<Phase> PhaseFromName(std::string_view name);

    using EnterStep = std::function<platform::async::Task<void>()>;

    static constexpr double DefaultRevealTimeoutSeconds = 60.0;

    // A missing stage is a caller fault (std::invalid_argument naming "stage"); so is a
    // timeout that is not a positive finite number of seconds. The stage must outlive the queue.
    explicit SceneTransitionQueue(ISceneTransitionStage* stage, double revealTimeoutSeconds = DefaultRevealTimeoutSeconds);
    ~SceneTransitionQueue();
    SceneTransitionQueue(const SceneTransitionQueue&) = delete;
    SceneTransitionQueue& operator=(const SceneTransitionQueue&) = delete;

    Phase Current() const noexcept { return _phase; }
    // Waiting transitions; a cancelled waiter still counts until the turn is next released.
    int32_t PendingCount() const noexcept { return static_cast<int32_t>(_waiters.size()); }
    double RevealTimeoutSeconds() const noexcept { return revealTimeoutSeconds_; }

    // Runs one transition as far as the point where it waits for its reveal: waits for the
    // turn, runs onEnter (when given), covers and loads. A token cancelled before the call or
    // while waiting for the turn ends it with a cancellation (after the turn is taken the token
    // has no effect). A failure of onEnter, cover or load removes the cover (the stage's
    // reveal), releases the turn and reaches the caller unchanged, or the reveal's failure
    // when that fails too.
    platform::async::Task<void> RunAsync(bool prologue, platform::async::CancellationToken ct = {}, EnterStep onEnter = {});

    // Asks for the reveal of the transition that holds the turn: starts it when loading is
    // done, remembers it while the transition is still entering, covering or loading, and does
    // nothing while idle or already revealing.
    void Reveal();

private:
    platform::async::Task<void> AcquireAsync(platform::async::CancellationToken ct);
    void StartReveal();
    platform::async::Task<void> RevealAsync();
    platform::async::Task<void> AbortAsync();
    void Release();
    void WatchForReveal();
    void StopRevealWatch();
    platform::async::Task<void> RevealWatchAsync(uint64_t turn, platform::async::CancellationToken token);

    ISceneTransitionStage* _stage;
    std::deque<platform::async::CompletionSource<bool>> _waiters;
    Phase _phase = Phase::Idle;
    bool _revealRequested = false;

    double revealTimeoutSeconds_;
    uint64_t turn_ = 0;  // counts the transitions that took the turn
    std::unique_ptr<platform::async::CancellationTokenSource> revealWatch_;
};

}  // namespace cb::core
