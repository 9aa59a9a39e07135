#pragma once
// An awaitable lock with one slot for the main loop's tasks: WaitAsync completes at once while
// the slot is free, else when every earlier waiter has released it (first come, first served).
// Hold() gives a guard that releases on every exit of a coroutine, exceptions included.

#include <deque>

#include "platform/async/CompletionSource.h"
#include "platform/async/Task.h"

namespace cb::services {

class OneSlotGate {
public:
    class Holder {
    public:
        explicit Holder(OneSlotGate* gate) : gate_(gate) {}
        Holder(Holder&& other) noexcept : gate_(other.gate_) { other.gate_ = nullptr; }
        Holder(const Holder&) = delete;
        Holder& operator=(const Holder&) = delete;
        Holder& operator=(Holder&& other) noexcept {
            if (this != &other) {
                if (gate_) gate_->Release();
                gate_ = other.gate_;
                other.gate_ = nullptr;
            }
            return *this;
        }
        ~Holder() {
            if (gate_) gate_->Release();
        }

    private:
        OneSlotGate* gate_;
    };

    platform::async::Task<Holder> HoldAsync() {
        if (free_) {
            free_ = false;
            co_return Holder(this);
        }
        platform::async::CompletionSource<void> turn;
        waiters_.push_back(turn);
        co_await turn.Task();
        co_return Holder(this);
    }

    bool IsHeld() const { return !free_; }

private:
    void Release() {
        if (waiters_.empty()) {
            free_ = true;
            return;
        }
        // The slot passes straight to the next waiter; it never becomes free in between.
        auto next = waiters_.front();
        waiters_.pop_front();
        next.TrySetResult();
    }

    bool free_ = true;
    std::deque<platform::async::CompletionSource<void>> waiters_;
};

}  // namespace cb::services
