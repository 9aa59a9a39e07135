#pragma once
// A routine: a task body that gets the cancellation token of its run (cancelled when the
// routine is stopped or its host is destroyed) and does its per-frame steps by awaiting
// async::NextFrame(token) or async::Delay(seconds, token). Its first step runs inside the
// start call. The handle of a started routine stops it.

#include <functional>
#include <memory>

#include "platform/async/CancellationToken.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/Task.h"

namespace cb::core {

using Routine = std::function<platform::async::Task<void>(platform::async::CancellationToken)>;

namespace detail {
struct RoutineState {
    explicit RoutineState(platform::async::CancellationTokenSource source) : Source(std::move(source)) {}
    platform::async::CancellationTokenSource Source;
    bool Running = true;
};
}  // namespace detail

class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<detail::RoutineState> state) : state_(std::move(state)) {}

    // False for the empty handle.
    bool IsValid() const noexcept { return state_ != nullptr; }
    // The routine has neither finished nor been stopped (a stopped routine ends at its next
    // step without running any more of its body).
    bool IsRunning() const noexcept { return state_ && state_->Running && !state_->Source.IsCancellationRequested(); }
    // Stops the routine; nothing for an empty handle or a finished routine.
    void Stop() const {
        if (state_) state_->Source.Cancel();
    }

    bool operator==(const RoutineHandle& other) const noexcept { return state_ == other.state_; }

private:
    std::shared_ptr<detail::RoutineState> state_;
};

}  // namespace cb::core
