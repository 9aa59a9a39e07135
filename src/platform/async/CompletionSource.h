#pragma once
// A one-shot completion: the first TrySetResult / TrySetException / TrySetCanceled completes
// it and resumes every task awaiting it, inside that call and in the order they began to wait;
// every later TrySet* is refused (returns false) and Set* throws std::logic_error.
//
// Copies share the completion. When the last copy goes away without completing it, it is
// cancelled: nobody can complete it any more, and its awaiting tasks end instead of waiting
// for ever.

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/async/CancellationToken.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/async/Task.h"
#include "platform/base/SpareBlocks.h"

namespace cb::platform::async {

namespace detail {

// A task waiting on a completion; each only passes the completion's end on. One without a
// promise waits for the end only (Settled): it is resumed however the completion ends.
struct CompletionWaiter {
    std::coroutine_handle<> Frame;
    PromiseBase* Promise;
};

// The tasks waiting on a completion, in the order they began to wait. Nearly every completion
// is awaited once at most: the first waiter is held in place, only later ones in a list.
class CompletionWaiters {
public:
    void push_back(CompletionWaiter waiter) {
        if (!first_.Frame) {
            first_ = waiter;
        } else {
            more_.push_back(waiter);
        }
    }
    void clear() {
        first_ = {};
        more_.clear();
    }
    // Takes every waiter out (the list is empty when visit runs) and visits each in order.
    template <class Visit>
    void TakeEach(Visit&& visit) {
        const CompletionWaiter first = first_;
        std::vector<CompletionWaiter> more = std::move(more_);
        clear();
        if (first.Frame) visit(first);
        for (const CompletionWaiter& waiter : more) visit(waiter);
    }

private:
    CompletionWaiter first_{};
    std::vector<CompletionWaiter> more_;
};

template <class T>
struct CompletionState {
    TaskStatus Status = TaskStatus::Pending;
    std::optional<Slot<T>> Value;
    std::exception_ptr Error;
    CompletionWaiters Waiters;

    template <class Fill>
    bool Complete(TaskStatus status, Fill&& fill) {
        if (Status != TaskStatus::Pending) return false;
        fill(*this);
        Status = status;
        Waiters.TakeEach([&](const CompletionWaiter& waiter) {
            // A cancelled waiter would only rethrow it: it ends cancelled without the throw.
            if (status == TaskStatus::Canceled && waiter.Promise) {
                EndPassedCancellation(waiter.Frame, waiter.Promise, Error).resume();
            } else {
                waiter.Frame.resume();
            }
        });
        return true;
    }
    bool Fail(std::exception_ptr failure) {
        const TaskStatus status = IsCancellation(failure) ? TaskStatus::Canceled : TaskStatus::Faulted;
        return Complete(status, [&](CompletionState& state) { state.Error = std::move(failure); });
    }
    // A failure known to be a cancellation ends it cancelled without asking its type.
    bool Cancel(std::exception_ptr cancellation) {
        return Complete(TaskStatus::Canceled, [&](CompletionState& state) { state.Error = std::move(cancellation); });
    }
};

template <class T>
struct CompletionOwner {
    // Completions come and go with every wait and battle: their blocks are reused per thread.
    std::shared_ptr<CompletionState<T>> State = std::allocate_shared<CompletionState<T>>(cb::detail::SpareAllocator<CompletionState<T>>());
    CompletionOwner() = default;
    CompletionOwner(const CompletionOwner&) = delete;
    CompletionOwner& operator=(const CompletionOwner&) = delete;
    ~CompletionOwner() {
        if (State->Status == TaskStatus::Pending) {
            State->Fail(std::make_exception_ptr(OperationCanceledException("The completion source was abandoned.")));
        }
    }
};

// Built through its constructor, never as a braced aggregate inside a co_await: GCC 12
// destroys parts of such a temporary twice.
template <class T>
struct CompletionAwaiter {
    explicit CompletionAwaiter(std::shared_ptr<CompletionState<T>> state) : State(std::move(state)) {}
    std::shared_ptr<CompletionState<T>> State;
    bool await_ready() const noexcept { return State->Status != TaskStatus::Pending; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> handle) const {
        State->Waiters.push_back(CompletionWaiter{handle, &handle.promise()});
    }
    Slot<T> await_resume() const {
        if (State->Status != TaskStatus::Succeeded) std::rethrow_exception(State->Error);
        return *State->Value;
    }
};

// Waits for the end without taking it: nothing is rethrown, and no task is made for the wait.
template <class T>
struct CompletionSettledAwaiter {
    explicit CompletionSettledAwaiter(std::shared_ptr<CompletionState<T>> state) : State(std::move(state)) {}
    std::shared_ptr<CompletionState<T>> State;
    bool await_ready() const noexcept { return State->Status != TaskStatus::Pending; }
    void await_suspend(std::coroutine_handle<> handle) const { State->Waiters.push_back(CompletionWaiter{handle, nullptr}); }
    void await_resume() const noexcept {}
};

template <class T>
Task<T> AwaitCompletion(std::shared_ptr<CompletionState<T>> state) {
    if constexpr (std::is_void_v<T>) {
        co_await CompletionAwaiter<T>(std::move(state));
    } else {
        co_return co_await CompletionAwaiter<T>(std::move(state));
    }
}

}  // namespace detail

template <class T = void>
class CompletionSource {
public:
    CompletionSource() : owner_(std::allocate_shared<detail::CompletionOwner<T>>(cb::detail::SpareAllocator<detail::CompletionOwner<T>>())) {}

    // A task of the completion; every call gives a new task, so several can await it. The
    // result is copied to each.
    cb::platform::async::Task<T> Task() const {
        const auto& state = owner_->State;
        switch (state->Status) {
            case TaskStatus::Pending: return detail::AwaitCompletion<T>(state);
            case TaskStatus::Succeeded:
                if constexpr (std::is_void_v<T>) {
                    return cb::platform::async::Task<T>::CompletedTask();
                } else {
                    return cb::platform::async::Task<T>::FromResult(*state->Value);
                }
            default: return cb::platform::async::Task<T>::FromException(state->Error);
        }
    }

    // `co_await source.Settled()` waits for the completion's end, however it ends, without
    // rethrowing it and without a task of its own (it is resumed in its place among the
    // waiters); read Status() afterwards, or Task(), which is then made without a frame.
    detail::CompletionSettledAwaiter<T> Settled() const { return detail::CompletionSettledAwaiter<T>(owner_->State); }

    TaskStatus Status() const noexcept { return owner_->State->Status; }
    bool IsCompleted() const noexcept { return Status() != TaskStatus::Pending; }

    template <class U = T>
        requires(!std::is_void_v<U>)
    bool TrySetResult(U value) {
        return owner_->State->Complete(TaskStatus::Succeeded,
                                       [&](auto& state) { state.Value.emplace(std::move(value)); });
    }
    bool TrySetResult()
        requires std::is_void_v<T>
    {
        return owner_->State->Complete(TaskStatus::Succeeded, [](auto& state) { state.Value.emplace(); });
    }
    // A missing failure is a caller fault (std::invalid_argument).
    bool TrySetException(std::exception_ptr failure) {
        if (!failure) throw std::invalid_argument("[CompletionSource] TrySetException needs a failure");
        return owner_->State->Fail(std::move(failure));
    }
    bool TrySetCanceled(CancellationToken token = {}) {
        return owner_->State->Cancel(std::make_exception_ptr(OperationCanceledException(std::move(token))));
    }

    template <class U = T>
        requires(!std::is_void_v<U>)
    void SetResult(U value) {
        if (!TrySetResult(std::move(value))) ThrowCompleted();
    }
    void SetResult()
        requires std::is_void_v<T>
    {
        if (!TrySetResult()) ThrowCompleted();
    }
    void SetException(std::exception_ptr failure) {
        if (!TrySetException(std::move(failure))) ThrowCompleted();
    }
    void SetCanceled(CancellationToken token = {}) {
        if (!TrySetCanceled(std::move(token))) ThrowCompleted();
    }

    // Starts over as a new pending completion, exactly as assigning a fresh one would (a pending
    // one is abandoned: its waiters are cancelled). When this handle is the only holder of a
    // completed one, nothing else can tell, and its storage is reused.
    void Reset() {
        if (owner_.use_count() == 1 && owner_->State.use_count() == 1 && owner_->State->Status != TaskStatus::Pending) {
            detail::CompletionState<T>& state = *owner_->State;
            state.Status = TaskStatus::Pending;
            state.Value.reset();
            state.Error = nullptr;
            state.Waiters.clear();
            return;
        }
        *this = CompletionSource();
    }

private:
    [[noreturn]] static void ThrowCompleted() {
        throw std::logic_error("[CompletionSource] The completion source has already completed");
    }

    std::shared_ptr<detail::CompletionOwner<T>> owner_;
};

}  // namespace cb::platform::async
