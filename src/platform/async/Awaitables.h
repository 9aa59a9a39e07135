#pragma once
// The waits a task can await on the current scheduler (Scheduler::Current()):
//   co_await NextFrame(token);                       // the next frame, after earlier queued work
//   co_await Delay(seconds, DelayType::Unscaled, token);
//   std::exception_ptr ended = co_await SettledDelay(seconds, DelayType::Scaled, token);
//   co_await WaitUntil([&] { return ready; }, token);
// A cancelled token (before or during the wait) or a scheduler that shuts down ends the wait
// with OperationCanceledException. A withdrawn wait resumes in the next frame, never inside
// the Cancel() call, so the canceller's own code is not re-entered.

#include <coroutine>
#include <exception>
#include <functional>
#include <stdexcept>

#include "platform/async/CancellationToken.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/async/Scheduler.h"

namespace cb::platform::async {

class NextFrameAwaiter {
public:
    explicit NextFrameAwaiter(CancellationToken token) : token_(std::move(token)) {}

    bool await_ready() {
        if (token_.IsCancellationRequested()) return true;
        scheduler_ = &Scheduler::Require();
        return scheduler_->IsShuttingDown();
    }
    void await_suspend(std::coroutine_handle<> handle) { scheduler_->PostNextFrame(handle); }
    void await_resume() const {
        token_.ThrowIfCancellationRequested();
        if (scheduler_ && scheduler_->IsShuttingDown()) throw OperationCanceledException();
    }

private:
    CancellationToken token_;
    Scheduler* scheduler_ = nullptr;
};

// Throws: the wait's cancellation is thrown from the co_await (Delay); otherwise the co_await
// gives it as a failure to pass on, null when the time passed (SettledDelay).
template <bool Throws>
class BasicDelayAwaiter {
public:
    BasicDelayAwaiter(double seconds, DelayType type, CancellationToken token)
        : seconds_(seconds), type_(type), token_(std::move(token)) {
        if (seconds != seconds) throw std::invalid_argument("[Delay] The delay is not a number");
    }
    BasicDelayAwaiter(BasicDelayAwaiter&&) = default;

    bool await_ready() {
        if (token_.IsCancellationRequested()) return true;
        if (!(seconds_ > 0.0)) return true;  // zero or negative: done at once, no frame passes
        scheduler_ = &Scheduler::Require();
        return scheduler_->IsShuttingDown();
    }
    void await_suspend(std::coroutine_handle<> handle) {
        node_.Handle = handle;
        scheduler_->AddTimer(node_, type_, seconds_);
        if (token_.CanBeCanceled()) {
            registration_ = token_.Register([this] { scheduler_->CancelTimer(node_); });
        }
    }
    auto await_resume() {
        registration_.Dispose();
        if constexpr (Throws) {
            token_.ThrowIfCancellationRequested();
            if (Withdrawn()) throw OperationCanceledException();
        } else {
            // The same failure the throwing form raises, made without a throw.
            if (token_.IsCancellationRequested()) return std::make_exception_ptr(OperationCanceledException(token_));
            if (Withdrawn()) return std::make_exception_ptr(OperationCanceledException());
            return std::exception_ptr();
        }
    }

private:
    bool Withdrawn() const { return node_.Canceled || (scheduler_ && scheduler_->IsShuttingDown()); }

    double seconds_;
    DelayType type_;
    CancellationToken token_;
    Scheduler* scheduler_ = nullptr;
    Scheduler::TimerNode node_;
    CancellationRegistration registration_;
};

using DelayAwaiter = BasicDelayAwaiter<true>;
using SettledDelayAwaiter = BasicDelayAwaiter<false>;

class WaitUntilAwaiter {
public:
    WaitUntilAwaiter(std::function<bool()> condition, CancellationToken token)
        : condition_(std::move(condition)), token_(std::move(token)) {
        if (!condition_) throw std::invalid_argument("[WaitUntil] The condition is missing");
    }
    WaitUntilAwaiter(WaitUntilAwaiter&&) = default;

    bool await_ready() {
        if (token_.IsCancellationRequested()) return true;
        if (condition_()) return true;
        scheduler_ = &Scheduler::Require();
        return scheduler_->IsShuttingDown();
    }
    void await_suspend(std::coroutine_handle<> handle) {
        node_.Handle = handle;
        node_.Condition = &condition_;
        scheduler_->AddCondition(node_);
        if (token_.CanBeCanceled()) {
            registration_ = token_.Register([this] { scheduler_->CancelCondition(node_); });
        }
    }
    void await_resume() {
        registration_.Dispose();
        if (node_.Error) std::rethrow_exception(node_.Error);
        token_.ThrowIfCancellationRequested();
        if (node_.Canceled || (scheduler_ && scheduler_->IsShuttingDown())) throw OperationCanceledException();
    }

private:
    std::function<bool()> condition_;
    CancellationToken token_;
    Scheduler* scheduler_ = nullptr;
    Scheduler::ConditionNode node_;
    CancellationRegistration registration_;
};

inline NextFrameAwaiter NextFrame(CancellationToken token = {}) { return NextFrameAwaiter(std::move(token)); }

inline DelayAwaiter Delay(double seconds, DelayType type = DelayType::Scaled, CancellationToken token = {}) {
    return DelayAwaiter(seconds, type, std::move(token));
}
inline DelayAwaiter Delay(double seconds, CancellationToken token) {
    return DelayAwaiter(seconds, DelayType::Scaled, std::move(token));
}
// Waits as Delay does; `co_await` gives null when the time passed, else the cancellation that
// Delay would have thrown (pass it on with PassCancel(Task<>::FromException(failure))).
inline SettledDelayAwaiter SettledDelay(double seconds, DelayType type, CancellationToken token) {
    return SettledDelayAwaiter(seconds, type, std::move(token));
}

// Checks the condition at once (no frame passes when it holds), then once per frame. A
// condition that throws ends the wait with that failure.
inline WaitUntilAwaiter WaitUntil(std::function<bool()> condition, CancellationToken token = {}) {
    return WaitUntilAwaiter(std::move(condition), std::move(token));
}

}  // namespace cb::platform::async
