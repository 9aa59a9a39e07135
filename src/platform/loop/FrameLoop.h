#pragma once
// The frame loop: the one place where frames happen. A clock (RealClock in the program,
// VirtualClock in tests) calls RunFrame once per frame; the loop keeps the frame count and the
// scaled, unscaled and real times, and runs the phases of the frame in order:
//
//   EarlyUpdate  the task scheduler's Tick (continuations, due timers, conditions), then
//                the EarlyUpdate subscribers
//   FixedUpdate  0..n times: once per whole fixed step of scaled time accumulated
//   Update, LateUpdate, EndOfFrame
//
// Every callback gets the FrameTime of the frame (in FixedUpdate: Time is the fixed-step time
// and DeltaTime the fixed step). A failing callback is logged ("[FrameLoop] ...") and the
// others still run. Pausing stops scaled time (and so FixedUpdate and scaled delays); unscaled
// and real time go on. Pause, focus and quit have their own subscriber lists.
//
// The loop owns the task scheduler and binds it as the current scheduler while it lives,
// unless another one is bound already.

#include <cstdint>
#include <functional>

#include "platform/async/Scheduler.h"
#include "platform/base/FrameTime.h"
#include "platform/base/HandlerList.h"
#include "platform/base/Subscription.h"
#include "platform/loop/FixedStep.h"
#include "platform/loop/Phase.h"

namespace cb::platform::loop {

// Dropping it or calling Dispose() unsubscribes; it may outlive the loop.
using Subscription = cb::Subscription;

class FrameLoop {
public:
    using FrameCallback = std::function<void(const FrameTime&)>;

    explicit FrameLoop(int targetFrameRate = 60);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // --- phases ---
    [[nodiscard]] Subscription Subscribe(Phase phase, FrameCallback callback);
    [[nodiscard]] Subscription SubscribePause(std::function<void(bool paused)> callback);
    [[nodiscard]] Subscription SubscribeFocus(std::function<void(bool focused)> callback);
    [[nodiscard]] Subscription SubscribeQuit(std::function<void()> callback);

    // --- driving (called by the clocks) ---
    // Runs one frame that lasted the given unscaled seconds, at the given monotonic real time.
    // Gives false once the loop has quit (and then runs nothing).
    bool RunFrame(double unscaledDeltaSeconds, double realTimeSeconds);

    // --- settings ---
    int TargetFrameRate() const noexcept { return targetFrameRate_; }
    // 1 to 1000 frames per second; anything else is a caller fault (std::invalid_argument).
    void SetTargetFrameRate(int framesPerSecond);
    double TargetFrameInterval() const noexcept { return 1.0 / targetFrameRate_; }
    float TimeScale() const noexcept { return timeScale_; }
    // 0 or more and finite; anything else is a caller fault.
    void SetTimeScale(float timeScale);
    float FixedDeltaTime() const noexcept { return fixedDeltaTime_; }
    // More than 0 and finite; anything else is a caller fault.
    void SetFixedDeltaTime(float seconds);

    bool IsPaused() const noexcept { return paused_; }
    // Notifies the pause subscribers when the state changes.
    void SetPaused(bool paused);
    bool HasFocus() const noexcept { return focused_; }
    // Notifies the focus subscribers when the state changes.
    void SetFocus(bool focused);
    // Ends the loop: the frame in progress finishes, then the quit subscribers run once (at
    // once when no frame is in progress) and RunFrame runs nothing more.
    void RequestQuit();
    bool IsQuitRequested() const noexcept { return quitRequested_; }
    bool HasQuit() const noexcept { return quitDone_; }

    // --- time ---
    // The time of the frame in progress, or of the last one between frames.
    const FrameTime& Time() const noexcept { return time_; }
    // Frames completed so far.
    int64_t FrameCount() const noexcept { return frameCount_; }
    bool IsInFrame() const noexcept { return inFrame_; }

    async::Scheduler& Scheduler() noexcept { return scheduler_; }
    const async::Scheduler& Scheduler() const noexcept { return scheduler_; }

private:
    void RunPhase(Phase phase, const FrameTime& time);
    void FinishQuit();

    int targetFrameRate_;
    float timeScale_ = 1.0f;
    float fixedDeltaTime_ = 0.02f;
    bool paused_ = false;
    bool focused_ = true;
    bool quitRequested_ = false;
    bool quitDone_ = false;
    bool inFrame_ = false;
    int64_t frameCount_ = 0;
    FixedStepClock fixedClock_;
    FrameTime time_{};

    // One removed during a delivery is skipped from then on; one added first runs next time.
    HandlerList<FrameCallback> phases_[kPhaseCount];
    HandlerList<std::function<void(bool)>> pause_;
    HandlerList<std::function<void(bool)>> focus_;
    HandlerList<std::function<void()>> quit_;
    // Last, so that it is destroyed first: tasks cancelled at its shutdown may still
    // unsubscribe from the lists above.
    async::Scheduler scheduler_;
};

}  // namespace cb::platform::loop
