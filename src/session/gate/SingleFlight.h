#pragma once
// At most one running instance of an asynchronous operation: callers that ask while it runs
// share its result or its failure. The slot is freed before the waiters resume, so a waiter that
// asks again in its continuation starts a fresh operation.

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "platform/async/CompletionSource.h"
#include "platform/async/Task.h"

namespace cb::session {

template <class T>
class SingleFlight {
public:
    using Start = std::function<async::Task<T>()>;

    // The running operation's task, or a fresh one from start (invoked before this returns).
    async::Task<T> GetOrStart(Start start) {
        std::shared_ptr<async::CompletionSource<T>> source = slot_->Current;
        if (!source) {
            // The operation may finish inside this call and free the slot at once.
            source = slot_->Current = std::make_shared<async::CompletionSource<T>>();
            async::Task<void> relay = Relay(slot_, source, std::move(start));
            std::move(relay).Forget();
        }
        return source->Task();
    }
    bool IsActive() const noexcept { return slot_->Current != nullptr; }

private:
    // Shared with the relay, so a flight dropped while its operation runs is no dangling owner.
    struct Slot {
        std::shared_ptr<async::CompletionSource<T>> Current;
    };

    static async::Task<void> Relay(std::shared_ptr<Slot> slot, std::shared_ptr<async::CompletionSource<T>> source,
                                   Start start) {
        std::optional<T> value;
        std::exception_ptr failure;
        try {
            async::Task<T> task = start();
            value.emplace(co_await std::move(task));
        } catch (...) {
            failure = std::current_exception();
        }
        if (slot->Current == source) slot->Current.reset();
        if (failure) {
            source->TrySetException(failure);
        } else {
            source->TrySetResult(std::move(*value));
        }
    }

    std::shared_ptr<Slot> slot_ = std::make_shared<Slot>();
};

}  // namespace cb::session
