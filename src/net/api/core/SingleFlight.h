#pragma once
// At most one run of an asynchronous operation at a time: every caller that asks while a run is
// in flight gets that run's result (or its failure). The slot is freed before the waiters
// resume, so a waiter that asks again from its continuation starts a new run. Main thread only;
// the object must outlive its runs.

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
    // before GetOrStart returns.
    template <class Start>
    async::Task<T> GetOrStart(Start start) {
        if (!inFlight_) {
            auto completion = std::make_shared<async::CompletionSource<T>>();
            inFlight_ = completion;
            RelayAsync(completion, std::move(start)).Forget();
            return completion->Task();
        }
        return inFlight_->Task();
    }

    bool IsActive() const noexcept { return inFlight_ != nullptr; }

private:
    template <class Start>
    async::Task<void> RelayAsync(std::shared_ptr<async::CompletionSource<T>> completion, Start start) {
        std::optional<T> result;
        std::exception_ptr failure;
        try {
            result.emplace(co_await start());
        } catch (...) {
            failure = std::current_exception();
        }
        // Only this run's own slot is freed: a newer run is left alone.
        if (inFlight_ == completion) inFlight_.reset();
        if (failure) {
            completion->TrySetException(failure);
        } else {
            completion->TrySetResult(std::move(*result));
        }
    }

    std::shared_ptr<async::CompletionSource<T>> inFlight_;
};

}  // namespace cb::net::api
