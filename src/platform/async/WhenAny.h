#pragma once
// WhenAny: a task that finishes as soon as the first of the given tasks finishes (the lowest
// index when several have already finished). It gives that task's index (and result); when
// that task failed or was cancelled, WhenAny ends with the same failure. The other tasks keep
// running; a later failure of theirs that is not a cancellation is logged as unobserved.
// No tasks at all is a caller fault (std::invalid_argument).

#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/async/CompletionSource.h"
#include "platform/async/Task.h"

namespace cb::platform::async {

template <class T>
struct WhenAnyResult {
    std::size_t Index = 0;
    T Result;
};

namespace detail {

template <class T>
struct AnyState {
    CompletionSource<std::size_t> Winner;
    std::optional<Slot<T>> Value;
    std::exception_ptr Error;
    bool Decided = false;
};

template <class T>
Task<void> WatchAny(std::shared_ptr<AnyState<T>> state, Task<T> task, std::size_t index) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            if (!state->Decided) state->Value.emplace();
        } else {
            auto value = co_await std::move(task);
            if (!state->Decided) state->Value.emplace(std::move(value));
        }
    } catch (...) {
        auto failure = std::current_exception();
        if (state->Decided) {
            ReportUnobserved(failure);
            co_return;
        }
        state->Error = failure;
    }
    if (state->Decided) co_return;
    state->Decided = true;
    state->Winner.TrySetResult(index);
}

template <class T>
void StartWatchers(const std::shared_ptr<AnyState<T>>& state, std::vector<Task<T>>& tasks) {
    for (std::size_t i = 0; i < tasks.size(); ++i) WatchAny<T>(state, std::move(tasks[i]), i).Forget();
}

}  // namespace detail

template <class T>
Task<WhenAnyResult<T>> WhenAny(std::vector<Task<T>> tasks) {
    if (tasks.empty()) throw std::invalid_argument("[WhenAny] No tasks were given");
    auto state = std::make_shared<detail::AnyState<T>>();
    detail::StartWatchers(state, tasks);
    const std::size_t index = co_await state->Winner.Task();
    if (state->Error) std::rethrow_exception(state->Error);
    co_return WhenAnyResult<T>{index, std::move(*state->Value)};
}

inline Task<std::size_t> WhenAny(std::vector<Task<void>> tasks) {
    if (tasks.empty()) throw std::invalid_argument("[WhenAny] No tasks were given");
    auto state = std::make_shared<detail::AnyState<void>>();
    detail::StartWatchers(state, tasks);
    const std::size_t index = co_await state->Winner.Task();
    if (state->Error) std::rethrow_exception(state->Error);
    co_return index;
}

}  // namespace cb::platform::async
