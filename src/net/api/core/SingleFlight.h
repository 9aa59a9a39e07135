#pragma once
// At most one run of an asynchronous operation at a time: every caller that asks while a run is
// in flight gets that run's result (or its failure). The slot is freed before the waiters
// resume, so a waiter that asks again from its continuation starts a new run. Main thread only.

#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "platform/async/CompletionSource.h"
#include "platform/async/Task.h"

namespace cb::net::api {

template <class T>
class SingleFlight {
public:
    // start() gives the operation's task; it is invoked only when no run is in flight, and
    // before GetOrStart returns (a run that finishes at once has freed the slot by then).
    template <class Start>
    platform::async::Task<T> GetOrStart(Start start) {
        std::shared_ptr<platform::async::CompletionSource<T>> completion = slot_->Current;
        if (!completion) {
            completion = slot_->Current = std::make_shared<platform::async::CompletionSource<T>>();
            RelayAsync(slot_, completion, std::move(start)).Forget();
        }
        return completion->Task();
    }

    bool IsActive() const noexcept { return slot_->Current != nullptr; }

private:
    // Shared with the relay, so a flight dropped while its run is in flight leaves nothing
    // dangling.
    struct Slot {
        std::shared_ptr<platform::async::CompletionSource<T>> Current;
    };

    template <class Start>
    static platform::async::Task<void> RelayAsync(std::shared_ptr<Slot> slot,
                                        std::shared_ptr<platform::async::CompletionSource<T>> completion, Start start) {
        std::optional<T> result;
        std::exception_ptr failure;
        try {
            platform::async::Task<T> task = start();
            result.emplace(co_await std::move(task));
        } catch (...) {
            failure = std::current_exception();
        }
        // Only this run's own slot is freed: a newer run is left alone.
        if (slot->Current == completion) slot->Current.reset();
        if (failure) {
            completion->TrySetException(failure);
        } else {
            completion->TrySetResult(std::move(*result));
        }
    }

    std::shared_ptr<Slot> slot_ = std::make_shared<Slot>();
};

}  // namespace cb::net::api
