#include "managers/time/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "core/clock/ServerClock.h"
#include "platform/async/Awaitables.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/async/Task.h"
#include "platform/loop/FrameLoop.h"

namespace cb::managers {
namespace {

// What is left of a delay below this many magnified seconds is rounding, not waiting.
constexpr double kDelayEpsilon = 1e-9;

}  // namespace

TimeManager::TimeManager(platform::loop::FrameLoop& loop) : loop_(loop), changed_(std::make_shared<platform::async::CancellationTokenSource>()) {}

TimeManager::~TimeManager() = default;

TimeManager::TimePoint TimeManager::Current() const { return core::ServerClock::NowUtc(); }

void TimeManager::SetMagnification(float value) {
    if (!std::isfinite(value) || value < 0.0f) throw std::invalid_argument("[TimeManager] The magnification must be 0 or more and finite");
    magnification_ = value;
    // Wake the waiting delays: what passed until now counts at the old magnification.
    changedAt_ = loop_.Time().Time;
    auto previous = std::exchange(changed_, std::make_shared<platform::async::CancellationTokenSource>());
    previous->Cancel();
    const std::vector<ITime*> times = times_;  // a listener may leave while it is told
    for (ITime* time : times)
        if (time->IsTimeAdjust()) time->TimeScale(value);
}

float TimeManager::FixedDeltaTime() const { return loop_.FixedDeltaTime() * magnification_; }

double TimeManager::UnscaledTime() const { return loop_.Time().UnscaledTime; }

float TimeManager::DeltaTime() const { return loop_.Time().DeltaTime * magnification_; }

void TimeManager::ChangeFrameRate(int32_t framesPerSecond) {
    loop_.SetTargetFrameRate(framesPerSecond);
    loop_.SetFixedDeltaTime(0.02f);
}

void TimeManager::TimeAdd(ITime* time) {
    if (time == nullptr) return;
    if (std::find(times_.begin(), times_.end(), time) == times_.end()) times_.push_back(time);
    time->TimeScale(magnification_);
}

void TimeManager::TimeRemove(ITime* time) { times_.erase(std::remove(times_.begin(), times_.end(), time), times_.end()); }

platform::async::Task<void> TimeManager::Delay(float seconds, platform::async::CancellationToken token) {
    if (!(seconds > 0.0f)) co_return;
    double remaining = seconds;  // magnified seconds still to wait
    double start = loop_.Time().Time;
    while (remaining > kDelayEpsilon) {
        // A cancellation ends the delay with the failure a throw would carry, passed on without
        // one: a run's watchers end this way every time their run ends.
        if (token.IsCancellationRequested()) {
            auto cancelled = platform::async::Task<void>::FromCanceled(token);
            co_await platform::async::PassCancel(cancelled);
        }
        const float magnification = magnification_;
        const std::shared_ptr<platform::async::CancellationTokenSource> changed = changed_;
        if (magnification <= 0.0f) {
            // Time stands still for the delay; look again next frame.
            co_await platform::async::NextFrame(token);
            start = changed->IsCancellationRequested() ? changedAt_ : loop_.Time().Time;
            continue;
        }
        auto linked = platform::async::CancellationTokenSource::CreateLinkedTokenSource({token, changed->Token()});
        const std::exception_ptr ended =
            co_await platform::async::SettledDelay(remaining / magnification, platform::async::DelayType::Scaled, linked.Token());
        bool woken = false;
        if (ended) {
            if (token.IsCancellationRequested() || !changed->IsCancellationRequested()) {
                auto cancelled = platform::async::Task<void>::FromException(ended);
                co_await platform::async::PassCancel(cancelled);
            }
            woken = true;
        }
        const double end = woken ? changedAt_ : loop_.Time().Time;
        remaining -= std::max(0.0, end - start) * magnification;
        start = end;
    }
}

}  // namespace cb::managers
