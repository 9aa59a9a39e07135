#pragma once
// Task<T>: a single-threaded C++20 coroutine resumed on the main loop.
//
// - A task starts at once, inside the call that creates it, and runs until its first real wait;
//   one that finishes without waiting is complete when the call returns (no frame passes, and
//   nothing is allocated beyond the coroutine frame, which comes from FramePool;
//   Task<T>::FromResult allocates nothing).
// - `co_await task` gives the result or rethrows the task's failure. A task is awaited by one
//   awaiter at a time; use CompletionSource for several.
// - Destroying a task that has not finished does not stop it: it runs on and frees itself
//   (fire and forget). Forget(handler) does the same and hands a failure to the handler.
// - A failure nobody observed (never awaited, never read) is logged as "[Task] Unobserved
//   failure: ..."; a cancellation (OperationCanceledException) is never logged: a cancelled
//   task ends quietly.
// - `co_await PassCancel(task)` awaits like `co_await task`, but when the task ends cancelled the
//   awaiting task ends cancelled with the same failure without a throw: its frame is destroyed
//   (locals in reverse order, before whoever awaits it goes on, as an unwinding would) and its
//   own awaiter sees the same failure. Use it only where nothing around the await catches the
//   cancellation (no handler for OperationCanceledException, std::runtime_error,
//   std::exception or `...`), where the awaiting task would only pass it on. Two things differ
//   from a throw: std::uncaught_exceptions() is 0 in those destructors, and the coroutine's
//   parameters are freed as it ends rather than when its task is dropped.
// - `co_await Settled(task)` waits for the task's end without rethrowing its failure: read its
//   status afterwards (a branch instead of a catch, so a cancellation needs no throw).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/async/AsyncLocal.h"
#include "platform/async/FramePool.h"
#include "platform/async/OperationCanceledException.h"

namespace cb::platform::async {

enum class TaskStatus { Pending = 0, Succeeded = 1, Faulted = 2, Canceled = 3 };
std::string_view TaskStatusName(TaskStatus status);
std::optional<TaskStatus> TaskStatusFromName(std::string_view name);

// Receives the failure (cancellations included) of a task started with Forget.
using FailureHandler = std::function<void(std::exception_ptr)>;

template <class T = void>
class Task;

namespace detail {

struct Unit {};
template <class T>
using Slot = std::conditional_t<std::is_void_v<T>, Unit, T>;

// Logs a failure nobody observed; cancellations are ignored.
void ReportUnobserved(const std::exception_ptr& failure) noexcept;
// The end of a detached task: the handler gets the failure, or it is reported as unobserved.
void FinishDetached(const std::exception_ptr& failure, const FailureHandler& handler) noexcept;

struct PromiseBase;

// Ends the task of `promise` (suspended at `frame` in an await that passes cancellations on,
// whose awaited operation ended cancelled) with `failure`, and every awaiting task above it
// that passes it on too. Gives the coroutine to resume next (a no-op one when none).
std::coroutine_handle<> EndPassedCancellation(std::coroutine_handle<> frame, PromiseBase* promise,
                                              std::exception_ptr failure) noexcept;

// Wraps every awaiter a task awaits so that the async-local context is swapped out while the
// task is suspended and swapped back in when it resumes.
template <class Inner>
struct ContextAwaiter {
    Inner inner;
    PromiseBase* promise;
    bool suspended = false;

    bool await_ready() { return inner.await_ready(); }

    template <class P>
    auto await_suspend(std::coroutine_handle<P> handle);

    decltype(auto) await_resume();
};

template <class A>
decltype(auto) GetAwaiter(A&& awaitable) {
    if constexpr (requires { std::forward<A>(awaitable).operator co_await(); }) {
        return std::forward<A>(awaitable).operator co_await();
    } else if constexpr (requires { operator co_await(std::forward<A>(awaitable)); }) {
        return operator co_await(std::forward<A>(awaitable));
    } else {
        return std::forward<A>(awaitable);
    }
}

template <class A>
using StoredAwaiter = std::conditional_t<std::is_lvalue_reference_v<decltype(GetAwaiter(std::declval<A>()))>,
                                         decltype(GetAwaiter(std::declval<A>())),
                                         std::remove_cvref_t<decltype(GetAwaiter(std::declval<A>()))>>;

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> handle) noexcept;
    void await_resume() const noexcept {}
};

struct PromiseBase {
    std::coroutine_handle<> Continuation;
    // The promise of Continuation when it awaits this task with PassCancel.
    PromiseBase* PassingAwaiter = nullptr;
    // The Task object that holds this frame (none once it was dropped or forgotten), and how to
    // hand it the end of a frame freed by a passed-on cancellation.
    void* Owner = nullptr;
    void (*AdoptCanceled)(void* owner, const std::exception_ptr& failure, bool observed) noexcept = nullptr;
    std::exception_ptr Error;
    TaskStatus Status = TaskStatus::Pending;
    bool Detached = false;
    bool Observed = false;
    FailureHandler OnFailure;
    ExecutionContext Context;  // this task's own async-local context while it is suspended
    ExecutionContext Outer;    // the context of whoever resumed (or started) it

    PromiseBase() : Context(CurrentContext()), Outer(Context) {}

    // Frames come from the per-thread frame pool: a battle round starts and ends many tasks.
    static void* operator new(std::size_t size) { return FramePool::Allocate(size); }
    static void operator delete(void* frame) noexcept { FramePool::Deallocate(frame); }

    std::suspend_never initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept {
        Error = std::current_exception();
        Status = IsCancellation(Error) ? TaskStatus::Canceled : TaskStatus::Faulted;
    }

    template <class A>
    ContextAwaiter<StoredAwaiter<A>> await_transform(A&& awaitable) {
        return ContextAwaiter<StoredAwaiter<A>>{GetAwaiter(std::forward<A>(awaitable)), this};
    }
};

template <class T>
struct Promise : PromiseBase {
    std::optional<T> Value;
    Task<T> get_return_object() noexcept;
    template <class U = T>
    void return_value(U&& value) {
        Value.emplace(std::forward<U>(value));
        Status = TaskStatus::Succeeded;
    }
};

template <>
struct Promise<void> : PromiseBase {
    std::optional<Unit> Value;
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {
        Value.emplace();
        Status = TaskStatus::Succeeded;
    }
};

template <class Inner>
template <class P>
auto ContextAwaiter<Inner>::await_suspend(std::coroutine_handle<P> handle) {
    using Result = decltype(inner.await_suspend(handle));
    suspended = true;
    ExecutionContext& current = CurrentContext();
    promise->Context = std::move(current);
    current = promise->Outer;
    auto restore = [this] {
        suspended = false;
        CurrentContext() = promise->Context;
    };
    try {
        if constexpr (std::is_void_v<Result>) {
            inner.await_suspend(handle);
        } else if constexpr (std::is_same_v<Result, bool>) {
            const bool suspend = inner.await_suspend(handle);
            if (!suspend) restore();
            return suspend;
        } else {
            std::coroutine_handle<> next = inner.await_suspend(handle);
            if (next.address() == handle.address()) restore();
            return next;
        }
    } catch (...) {
        restore();
        throw;
    }
}

template <class Inner>
decltype(auto) ContextAwaiter<Inner>::await_resume() {
    if (suspended) {
        ExecutionContext& current = CurrentContext();
        promise->Outer = std::move(current);
        current = promise->Context;
    }
    return inner.await_resume();
}

template <class P>
std::coroutine_handle<> FinalAwaiter::await_suspend(std::coroutine_handle<P> handle) noexcept {
    PromiseBase& promise = handle.promise();
    CurrentContext() = std::move(promise.Outer);
    promise.Context.reset();
    if (promise.Detached) {
        FinishDetached(promise.Error, promise.OnFailure);
        handle.destroy();
        return std::noop_coroutine();
    }
    if (promise.PassingAwaiter && promise.Status == TaskStatus::Canceled) {
        promise.Observed = true;  // the awaiter takes it over, as its await_resume would
        return EndPassedCancellation(promise.Continuation, promise.PassingAwaiter, promise.Error);
    }
    if (promise.Continuation) return promise.Continuation;
    return std::noop_coroutine();
}

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;
    using ValueType = detail::Slot<T>;

    // An empty task: awaiting it or reading its result is a caller fault (std::logic_error).
    Task() = default;
    explicit Task(Handle handle) noexcept : handle_(handle) {
        if (handle_) {
            handle_.promise().Owner = this;
            handle_.promise().AdoptCanceled = &Task::AdoptCanceled;
        }
    }
    Task(Task&& other) noexcept { MoveFrom(other); }
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Release();
            MoveFrom(other);
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    // Most tasks end holding neither a frame nor a failure: then there is nothing to release, and
    // the test is all that is left where a task goes (inlined there, with Release out of line).
    [[gnu::always_inline]] ~Task() {
        if (handle_ || error_) Release();
    }

    template <class U = T>
        requires(!std::is_void_v<U>)
    static Task FromResult(U value) {
        Task task;
        task.status_ = TaskStatus::Succeeded;
        task.value_.emplace(std::move(value));
        return task;
    }
    static Task CompletedTask()
        requires std::is_void_v<T>
    {
        Task task;
        task.status_ = TaskStatus::Succeeded;
        task.value_.emplace();
        return task;
    }
    static Task FromException(std::exception_ptr failure) {
        if (!failure) throw std::invalid_argument("[Task] FromException needs a failure");
        Task task;
        task.status_ = IsCancellation(failure) ? TaskStatus::Canceled : TaskStatus::Faulted;
        task.error_ = std::move(failure);
        return task;
    }
    static Task FromCanceled(CancellationToken token = {}) {
        return FromException(std::make_exception_ptr(OperationCanceledException(std::move(token))));
    }

    // False only for a default-constructed (or moved-from) task.
    bool IsValid() const noexcept { return handle_ || status_ != TaskStatus::Pending; }
    TaskStatus Status() const noexcept { return handle_ ? handle_.promise().Status : status_; }
    bool IsCompleted() const noexcept { return Status() != TaskStatus::Pending; }
    bool IsCompletedSuccessfully() const noexcept { return Status() == TaskStatus::Succeeded; }
    bool IsFaulted() const noexcept { return Status() == TaskStatus::Faulted; }
    bool IsCanceled() const noexcept { return Status() == TaskStatus::Canceled; }

    // The failure of a faulted or cancelled task (none otherwise); counts as observing it.
    std::exception_ptr Exception() noexcept {
        MarkObserved();
        return handle_ ? handle_.promise().Error : error_;
    }

    // The result of a finished task; rethrows its failure; std::logic_error while pending.
    std::add_lvalue_reference_t<T> Result() { return Get<false>(); }

    // Lets the task run on by itself. The handler (when given) receives its failure,
    // cancellations included; without one a failure other than a cancellation is logged.
    void Forget(FailureHandler onFailure = {}) && {
        if (handle_) {
            auto& promise = handle_.promise();
            if (promise.Status != TaskStatus::Pending) {
                detail::FinishDetached(promise.Error, onFailure);
                handle_.destroy();
            } else {
                promise.Detached = true;
                promise.Owner = nullptr;
                promise.OnFailure = std::move(onFailure);
            }
            handle_ = {};
        } else if (error_) {
            detail::FinishDetached(error_, onFailure);
        }
        status_ = TaskStatus::Pending;
        value_.reset();
        error_ = nullptr;
    }

    template <bool Move>
    struct Awaiter {
        Task* task;
        bool await_ready() const noexcept { return !task->handle_ || task->handle_.promise().Status != TaskStatus::Pending; }
        void await_suspend(std::coroutine_handle<> continuation) const {
            auto& promise = task->handle_.promise();
            if (promise.Continuation) throw std::logic_error("[Task] A task can be awaited by one awaiter at a time");
            promise.Continuation = continuation;
        }
        decltype(auto) await_resume() const { return task->template Get<Move>(); }
    };

    Awaiter<false> operator co_await() & noexcept { return Awaiter<false>{this}; }
    Awaiter<true> operator co_await() && noexcept { return Awaiter<true>{this}; }

    // See PassCancel. Built through its constructor, never as a braced aggregate.
    class CancelPassingAwaiter {
    public:
        explicit CancelPassingAwaiter(Task& task) noexcept : task_(&task) {}
        // A task that is empty or ended otherwise than cancelled needs no suspension.
        bool await_ready() const noexcept {
            const TaskStatus status = task_->Status();
            return !task_->IsValid() || (status != TaskStatus::Pending && status != TaskStatus::Canceled);
        }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> awaiting) const {
            static_assert(std::is_base_of_v<detail::PromiseBase, P>, "[Task] PassCancel works inside a Task only");
            if (task_->Status() == TaskStatus::Canceled) {
                // Already cancelled: the awaiting task ends here, without resuming.
                return detail::EndPassedCancellation(awaiting, &awaiting.promise(), task_->Exception());
            }
            auto& promise = task_->handle_.promise();
            if (promise.Continuation) throw std::logic_error("[Task] A task can be awaited by one awaiter at a time");
            promise.Continuation = awaiting;
            promise.PassingAwaiter = &awaiting.promise();
            return std::noop_coroutine();
        }
        decltype(auto) await_resume() const { return task_->template Get<false>(); }

    private:
        Task* task_;
    };

    // See Settled. Built through its constructor, never as a braced aggregate.
    class SettledAwaiter {
    public:
        explicit SettledAwaiter(Task& task) noexcept : task_(&task) {}
        bool await_ready() const noexcept { return !task_->handle_ || task_->handle_.promise().Status != TaskStatus::Pending; }
        void await_suspend(std::coroutine_handle<> awaiting) const {
            auto& promise = task_->handle_.promise();
            if (promise.Continuation) throw std::logic_error("[Task] A task can be awaited by one awaiter at a time");
            promise.Continuation = awaiting;
        }
        void await_resume() const {
            if (!task_->IsValid()) throw std::logic_error("[Task] The task is empty");
        }

    private:
        Task* task_;
    };

private:
    template <bool Move>
    auto Get() -> std::conditional_t<Move, T, std::add_lvalue_reference_t<T>> {
        MarkObserved();
        const TaskStatus status = Status();
        if (status == TaskStatus::Pending) {
            throw std::logic_error(IsValid() ? "[Task] The task has not finished" : "[Task] The task is empty");
        }
        if (status != TaskStatus::Succeeded) std::rethrow_exception(handle_ ? handle_.promise().Error : error_);
        if constexpr (std::is_void_v<T>) {
            return;
        } else {
            std::optional<T>& value = handle_ ? handle_.promise().Value : value_;
            if constexpr (Move) {
                return std::move(*value);
            } else {
                return *value;
            }
        }
    }

    void MarkObserved() noexcept {
        if (handle_) {
            handle_.promise().Observed = true;
        } else {
            observed_ = true;
        }
    }

    // A frame ended by a passed-on cancellation is freed at once: its end stays here.
    static void AdoptCanceled(void* owner, const std::exception_ptr& failure, bool observed) noexcept {
        Task& task = *static_cast<Task*>(owner);
        task.handle_ = {};
        task.status_ = TaskStatus::Canceled;
        task.error_ = failure;
        task.observed_ = observed;
    }

    void MoveFrom(Task& other) noexcept {
        handle_ = std::exchange(other.handle_, {});
        if (handle_) handle_.promise().Owner = this;
        status_ = std::exchange(other.status_, TaskStatus::Pending);
        value_ = std::move(other.value_);
        other.value_.reset();
        error_ = std::exchange(other.error_, nullptr);
        observed_ = std::exchange(other.observed_, false);
    }

    [[gnu::noinline]] void Release() noexcept {
        if (handle_) {
            auto& promise = handle_.promise();
            if (promise.Status != TaskStatus::Pending) {
                if (!promise.Observed) detail::ReportUnobserved(promise.Error);
                handle_.destroy();
            } else {
                promise.Detached = true;  // runs on and frees itself at its end
                promise.Owner = nullptr;
            }
            handle_ = {};
        } else if (error_ && !observed_) {
            detail::ReportUnobserved(error_);
        }
        error_ = nullptr;
    }

    Handle handle_{};
    // A task made without a coroutine (FromResult, FromException, CompletedTask).
    TaskStatus status_ = TaskStatus::Pending;
    std::optional<ValueType> value_;
    std::exception_ptr error_;
    bool observed_ = false;
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace detail

// Awaits the task; a cancellation ends the awaiting task without a throw (see the top).
template <class T>
typename Task<T>::CancelPassingAwaiter PassCancel(Task<T>& task) noexcept {
    return typename Task<T>::CancelPassingAwaiter(task);
}

// Waits for the task's end and gives nothing; an empty task is a caller fault.
template <class T>
typename Task<T>::SettledAwaiter Settled(Task<T>& task) noexcept {
    return typename Task<T>::SettledAwaiter(task);
}

}  // namespace cb::platform::async
