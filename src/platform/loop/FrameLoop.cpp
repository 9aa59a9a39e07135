/*
 * Runs frames one at a time: RunFrame advances the times, ticks the scheduler, then delivers the
 * phases in order, drawing fixed steps from an accumulator of scaled time. Callback failures are
 * caught one by one and logged, so they don't cut a frame short. Settings are plain fields that
 * RunFrame reads as it goes. A quit requested during a frame stays a flag until the phases are
 * over, and the quit subscribers are then told once.
 */
#include "platform/loop/FrameLoop.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/async/ExceptionText.h"
#include "platform/base/Log.h"

namespace cb::platform::loop {

namespace {

constexpr std::pair<Phase, std::string_view> kPhaseNames[] = {
    {Phase::EarlyUpdate, "EarlyUpdate"}, {Phase::FixedUpdate, "FixedUpdate"}, {Phase::Update, "Update"},
    {Phase::LateUpdate, "LateUpdate"},   {Phase::EndOfFrame, "EndOfFrame"},
};

void LogFailure(std::string_view what, const std::exception_ptr& failure) {
    log::Error("[FrameLoop] A " + std::string(what) + " callback failed: " + async::DescribeException(failure));
}

template <class... Args>
Subscription Add(HandlerList<std::function<void(Args...)>>& list, std::function<void(Args...)> callback) {
    // An empty callback never enters a list, so Invoke can call its entries without checking them.
    if (!callback) return {};
    return list.Add(std::move(callback));
}

// Calls every callback; a failing one is logged and the others still run.
template <class... Args, class... Values>
void Invoke(const HandlerList<std::function<void(Args...)>>& list, std::string_view what, const Values&... args) {
    list.ForEach([&](const std::function<void(Args...)>& callback) {
        try {
            callback(args...);
        } catch (...) {
            LogFailure(what, std::current_exception());
        }
    });
}

}  // namespace

std::string_view PhaseName(Phase phase) {
    for (const auto& [value, name] : kPhaseNames) {
        if (value == phase) return name;
    }
    // Reached only by a value outside the enum, since the table names all five phases.
    return "Update";
}

std::optional<Phase> PhaseFromName(std::string_view name) {
    for (const auto& [value, text] : kPhaseNames) {
        if (text == name) return value;
    }
    return std::nullopt;
}

FrameLoop::FrameLoop(int targetFrameRate) : targetFrameRate_(60) {
    SetTargetFrameRate(targetFrameRate);
    // Copied here so that Time() reports the settings even before the first frame has run.
    time_.TimeScale = timeScale_;
    time_.FixedDeltaTime = fixedDeltaTime_;
    if (async::Scheduler::Current() == nullptr) async::Scheduler::SetCurrent(&scheduler_);
}

FrameLoop::~FrameLoop() = default;  // the scheduler cancels its waits and unbinds itself

Subscription FrameLoop::Subscribe(Phase phase, FrameCallback callback) {
    const int index = static_cast<int>(phase);
    // A cast can put any number in a Phase, and the index goes straight into phases_.
    if (index < 0 || index >= kPhaseCount) throw std::invalid_argument("[FrameLoop] Unknown phase");
    return Add(phases_[index], std::move(callback));
}

Subscription FrameLoop::SubscribePause(std::function<void(bool)> callback) { return Add(pause_, std::move(callback)); }
Subscription FrameLoop::SubscribeFocus(std::function<void(bool)> callback) { return Add(focus_, std::move(callback)); }
Subscription FrameLoop::SubscribeQuit(std::function<void()> callback) { return Add(quit_, std::move(callback)); }

void FrameLoop::SetTargetFrameRate(int framesPerSecond) {
    if (framesPerSecond < 1 || framesPerSecond > 1000) {
        throw std::invalid_argument("[FrameLoop] The target frame rate must be 1 to 1000, not " +
                                    std::to_string(framesPerSecond));
    }
    targetFrameRate_ = framesPerSecond;
}

void FrameLoop::SetTimeScale(float timeScale) {
    // Written as a negated comparison so that NaN, which fails every ordered comparison, is
    // refused too.
    if (!(timeScale >= 0.0f) || !std::isfinite(timeScale)) {
        throw std::invalid_argument("[FrameLoop] The time scale must be 0 or more");
    }
    timeScale_ = timeScale;
}

void FrameLoop::SetFixedDeltaTime(float seconds) {
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        throw std::invalid_argument("[FrameLoop] The fixed step must be more than 0");
    }
    fixedDeltaTime_ = seconds;
}

void FrameLoop::SetPaused(bool paused) {
    if (paused == paused_) return;
    // Stored before the subscribers are told, so a callback that asks IsPaused() gets the new
    // state, and one that sets the same state again returns above without a second round.
    paused_ = paused;
    Invoke(pause_, "pause", paused);
}

void FrameLoop::SetFocus(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    Invoke(focus_, "focus", focused);
}

void FrameLoop::RequestQuit() {
    quitRequested_ = true;
    if (!inFrame_) FinishQuit();
}

void FrameLoop::FinishQuit() {
    if (quitDone_) return;
    // Set before the subscribers run: a quit callback that calls RequestQuit again then returns
    // above instead of notifying everyone twice.
    quitDone_ = true;
    Invoke(quit_, "quit");
}

namespace {

void Deliver(const HandlerList<FrameLoop::FrameCallback>& callbacks, Phase phase, const FrameTime& time) {
    Invoke(callbacks, PhaseName(phase), time);
}

}  // namespace

// Inline: most phases of most frames have nobody listening, and then only the check is paid.
inline void FrameLoop::RunPhase(Phase phase, const FrameTime& time) {
    const auto& callbacks = phases_[static_cast<int>(phase)];
    if (callbacks.IsEmpty()) return;
    Deliver(callbacks, phase, time);
}

bool FrameLoop::RunFrame(double unscaledDeltaSeconds, double realTimeSeconds) {
    if (quitDone_) return false;
    if (inFrame_) throw std::logic_error("[FrameLoop] RunFrame was called from inside a frame");
    // A negative, NaN or infinite delta counts as 0. The times are running sums, so a single NaN
    // or infinity would stay in them for good.
    if (!(unscaledDeltaSeconds >= 0.0) || !std::isfinite(unscaledDeltaSeconds)) unscaledDeltaSeconds = 0.0;
    inFrame_ = true;

    // While paused the frame still runs, but scaled time and the fixed-step accumulator gain
    // nothing. At time scale 2, a delta of 0.05 adds 0.1 scaled seconds.
    const double scaledDelta = paused_ ? 0.0 : unscaledDeltaSeconds * static_cast<double>(timeScale_);
    time_.FrameCount = frameCount_;
    time_.UnscaledTime += unscaledDeltaSeconds;
    time_.Time += scaledDelta;
    time_.RealTime = realTimeSeconds;
    time_.DeltaTime = static_cast<float>(scaledDelta);
    time_.UnscaledDeltaTime = static_cast<float>(unscaledDeltaSeconds);
    time_.TimeScale = timeScale_;
    time_.FixedDeltaTime = fixedDeltaTime_;

    // An exception leaving here would skip the reset of inFrame_ below, and every later RunFrame
    // would then throw.
    try {
        scheduler_.Tick(time_);
    } catch (...) {
        LogFailure("scheduler", std::current_exception());
    }
    RunPhase(Phase::EarlyUpdate, time_);

    const double step = fixedDeltaTime_;
    // What is left after whole steps carries over to the next frame. With the default step of
    // 0.02, a scaled delta of 0.05 gives two steps and leaves about 0.01.
    fixedClock_.Accumulator += scaledDelta;
    // A long jump of a virtual clock holds many steps; with nobody listening they are taken at once.
    if (phases_[static_cast<int>(Phase::FixedUpdate)].IsEmpty()) {
        TakeFixedSteps(fixedClock_, step);
    } else {
        while (TakeFixedStep(fixedClock_, step)) {
            // A copy, so that Update and the later phases still get the frame's own time and
            // delta.
            FrameTime fixed = time_;
            fixed.Time = fixedClock_.Time;
            fixed.DeltaTime = fixedDeltaTime_;
            RunPhase(Phase::FixedUpdate, fixed);
        }
    }

    RunPhase(Phase::Update, time_);
    RunPhase(Phase::LateUpdate, time_);
    RunPhase(Phase::EndOfFrame, time_);

    // Raised after the phases, so the first frame's callbacks see a FrameCount of 0, and
    // FrameCount() gives 1 once it is over.
    ++frameCount_;
    inFrame_ = false;
    if (quitRequested_) FinishQuit();
    return !quitDone_;
}

}  // namespace cb::platform::loop
