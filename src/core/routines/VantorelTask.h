#pragma once
// VantorelTask::Yield(): an awaitable that resumes the awaiting code in the next frame through
// the next-frame queue of CoroutineUtils, after the callbacks queued before it.

#include <coroutine>
#include <functional>

#include "core/routines/CoroutineUtils.h"

namespace cb::core {

class VantorelTask {
public:
    class YieldAwaitable {
    public:
        class Awaiter {
        public:
            bool IsCompleted() const noexcept { return false; }
            void GetResult() const noexcept {}
            void OnCompleted(std::function<void()> continuation) const { CoroutineUtils::CallNextFrame(std::move(continuation)); }
            void UnsafeOnCompleted(std::function<void()> continuation) const { OnCompleted(std::move(continuation)); }

            bool await_ready() const noexcept { return IsCompleted(); }
            void await_suspend(std::coroutine_handle<> continuation) const {
                OnCompleted([continuation] { continuation.resume(); });
            }
            void await_resume() const noexcept { GetResult(); }
        };

        Awaiter GetAwaiter() const noexcept { return Awaiter(); }
        Awaiter operator co_await() const noexcept { return Awaiter(); }
    };

    static YieldAwaitable Yield() noexcept { return YieldAwaitable(); }
};

}  // namespace cb::core
