#pragma once
// Runs steps 0..count-1 one after another, each awaited before the next: without a coroutine
// (and so without a frame allocation) while every step completes at once; the first step that
// waits hands the rest to a coroutine. A failed or cancelled step ends the sequence with it.
// The step is called with its index; it must stay valid until the sequence completes. A
// cancelled step ends the sequence cancelled without a throw (a battle's end cancels the step
// in progress, and unwinding costs far more than the rest of the walk). The last step's task is
// the sequence's own, handed back as it is (no frame waits for it to pass it on): so what it
// waits on must not refer to the step's own captures.

#include <cstddef>
#include <utility>

#include "platform/async/Task.h"

namespace cb::battle {

template <class Step>
platform::async::Task<void> ContinueSteps(platform::async::Task<void> pending, size_t next, size_t count, Step step) {
    co_await platform::async::PassCancel(pending);
    for (size_t i = next; i < count; ++i) {
        platform::async::Task<void> current = step(i);
        co_await platform::async::PassCancel(current);
    }
}

template <class Step>
platform::async::Task<void> RunSteps(size_t count, Step step) {
    for (size_t i = 0; i < count; ++i) {
        platform::async::Task<void> current = step(i);
        if (current.IsCompletedSuccessfully()) continue;
        if (current.IsCompleted() || i + 1 == count) return current;
        return ContinueSteps(std::move(current), i + 1, count, std::move(step));
    }
    return platform::async::Task<void>::CompletedTask();
}

}  // namespace cb::battle
