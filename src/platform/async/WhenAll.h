#pragma once
// WhenAll: a task that finishes when every given task has finished. Its result lists the
// results in the order of the tasks. When any failed it fails with the first failure in task
// order that is not a cancellation; when only cancellations occurred it is cancelled. The
// tasks keep running whatever happens to the others.

#include <exception>
#include <vector>

#include "platform/async/Task.h"

namespace cb::platform::async {

template <class T>
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    std::exception_ptr fault;
    std::exception_ptr cancellation;
    std::vector<T> results;
    results.reserve(tasks.size());
    for (auto& task : tasks) {
        try {
            results.push_back(co_await std::move(task));
        } catch (...) {
            auto failure = std::current_exception();
            if (IsCancellation(failure)) {
                if (!cancellation) cancellation = failure;
            } else if (!fault) {
                fault = failure;
            }
        }
    }
    if (fault) std::rethrow_exception(fault);
    if (cancellation) std::rethrow_exception(cancellation);
    co_return results;
}

inline Task<void> WhenAll(std::vector<Task<void>> tasks) {
    std::exception_ptr fault;
    std::exception_ptr cancellation;
    for (auto& task : tasks) {
        try {
            co_await std::move(task);
        } catch (...) {
            auto failure = std::current_exception();
            if (IsCancellation(failure)) {
                if (!cancellation) cancellation = failure;
            } else if (!fault) {
                fault = failure;
            }
        }
    }
    if (fault) std::rethrow_exception(fault);
    if (cancellation) std::rethrow_exception(cancellation);
}

// WhenAll(a, b, c) for tasks of one type.
template <class T, class... Rest>
    requires(std::is_same_v<Rest, Task<T>> && ...)
auto WhenAll(Task<T> first, Rest... rest) {
    std::vector<Task<T>> tasks;
    tasks.reserve(1 + sizeof...(rest));
    tasks.push_back(std::move(first));
    (tasks.push_back(std::move(rest)), ...);
    return WhenAll(std::move(tasks));
}

}  // namespace cb::platform::async
