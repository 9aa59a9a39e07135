#pragma once
// A value per asynchronous call chain. A task sees the value its caller had when it was
// started; what the task sets is seen by the task itself and by the tasks it starts afterwards,
// and never leaks back to its caller, also not across waits (the value is restored each time
// the task resumes).
//
// Tasks carry the current context and put it back around every suspension (see Task.h); code
// outside any task reads and writes the context of the main loop.

#include <any>
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace cb::platform::async {

namespace detail {

struct ContextMap {
    std::vector<std::pair<uint64_t, std::shared_ptr<const std::any>>> Values;
};
using ExecutionContext = std::shared_ptr<const ContextMap>;

// One context per thread: a call chain runs on the thread of its frame loop, and two loops (two
// battles) on two threads must not see or race on each other's values.
inline ExecutionContext& CurrentContext() noexcept {
    thread_local ExecutionContext current;
    return current;
}

inline uint64_t NextAsyncLocalKey() noexcept {
    static std::atomic<uint64_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace detail

template <class T>
class AsyncLocal {
public:
    AsyncLocal() : key_(detail::NextAsyncLocalKey()) {}
    AsyncLocal(const AsyncLocal&) = delete;
    AsyncLocal& operator=(const AsyncLocal&) = delete;

    // The value of the current call chain; a default T when none was set.
    T Value() const {
        const auto& context = detail::CurrentContext();
        if (context) {
            for (const auto& [key, value] : context->Values) {
                if (key == key_) return std::any_cast<const T&>(*value);
            }
        }
        return T{};
    }

    void SetValue(T value) {
        auto next = std::make_shared<detail::ContextMap>();
        if (const auto& context = detail::CurrentContext()) next->Values = context->Values;
        auto stored = std::make_shared<const std::any>(std::move(value));
        bool replaced = false;
        for (auto& entry : next->Values) {
            if (entry.first == key_) {
                entry.second = stored;
                replaced = true;
            }
        }
        if (!replaced) next->Values.emplace_back(key_, std::move(stored));
        detail::CurrentContext() = std::move(next);
    }

private:
    uint64_t key_;
};

}  // namespace cb::platform::async
