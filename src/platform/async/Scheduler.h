#pragma once
// The main loop's scheduler of task continuations. Something (the frame loop) calls Tick once
// per frame with that frame's time; each Tick resumes, in this order:
//   1. the continuations queued for the next frame before the Tick began, first in first out
//      (what they queue runs in the following frame);
//   2. the timers that are due (to within a microsecond), scaled, then unscaled, then real
//      time, each kind by due time
//      (ties by start order);
//   3. the wait-until conditions registered before the Tick, in registration order, whose
//      condition now holds.
// The earliest due time of each timer kind is exposed so that a virtual clock can jump to it.
//
// Destroying the scheduler cancels every wait it still holds (the waiting tasks resume once
// with OperationCanceledException and unwind); awaiting on it during that time is cancelled
// at once.
//
// The process's current scheduler is a static access point, bound by whoever owns the loop
// (the frame loop binds its own) and resettable in tests.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/FrameTime.h"

namespace cb::platform::async {

enum class DelayType { Scaled = 0, Unscaled = 1, Realtime = 2 };
std::string_view DelayTypeName(DelayType type);
std::optional<DelayType> DelayTypeFromName(std::string_view name);

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // This thread's bound scheduler, or none (each thread binds its own).
    static Scheduler* Current() noexcept;
    // Binds a scheduler (none unbinds) and gives the one bound before.
    static Scheduler* SetCurrent(Scheduler* scheduler) noexcept;
    // The bound scheduler; std::logic_error when none is bound.
    static Scheduler& Require();

    void Tick(const FrameTime& time);

    // The time of the last Tick (all zero before the first).
    const FrameTime& Now() const noexcept { return now_; }
    double NowOf(DelayType type) const noexcept;

    // The earliest due time of the timers of one kind, in that kind's clock.
    std::optional<double> NextDueTime(DelayType type) const;
    // Something must run in the next frame: queued continuations or waiting conditions.
    bool HasNextFrameWork() const noexcept { return !queue_.empty() || !conditions_.empty(); }
    bool HasTimers() const noexcept;
    bool IsIdle() const noexcept { return !HasNextFrameWork() && !HasTimers(); }
    std::size_t PendingCount() const noexcept;
    bool IsShuttingDown() const noexcept { return shuttingDown_; }
    // Ends every task still waiting: each wait is cancelled and its task resumed, round after
    // round, until nothing waits; from then on the scheduler takes no new work. The destructor
    // does it too; a program calls it first when its tasks hold objects that go before the
    // scheduler (a run closed mid-battle), so they end while what they hold still lives.
    void Shutdown();

    // --- used by the awaitables (Awaitables.h) ---
    struct TimerNode {
        std::coroutine_handle<> Handle;
        DelayType Type = DelayType::Scaled;
        double Due = 0.0;
        uint64_t Sequence = 0;
        bool Linked = false;
        bool Canceled = false;
    };
    struct ConditionNode {
        std::coroutine_handle<> Handle;
        const std::function<bool()>* Condition = nullptr;
        std::exception_ptr Error;
        std::list<ConditionNode*>::iterator Position;
        bool Linked = false;
        bool Canceled = false;
    };

    // Inline: every next-frame wait and withdrawn timer passes here.
    void PostNextFrame(std::coroutine_handle<> handle) { queue_.push_back(handle); }
    void AddTimer(TimerNode& node, DelayType type, double seconds);
    // Withdraws a waiting timer and resumes its task in the next frame (it sees Canceled).
    void CancelTimer(TimerNode& node);
    void AddCondition(ConditionNode& node);
    void CancelCondition(ConditionNode& node);

private:
    using TimerKey = std::pair<double, uint64_t>;

    FrameTime now_{};
    std::vector<std::coroutine_handle<>> queue_;
    std::vector<std::coroutine_handle<>> running_;
    std::map<TimerKey, TimerNode*> timers_[3];
    std::list<ConditionNode*> conditions_;
    std::vector<ConditionNode*> conditionSnapshot_;
    uint64_t nextSequence_ = 1;
    bool ticking_ = false;
    bool shuttingDown_ = false;
};

// Binds a scheduler as the current one for a scope and puts the previous one back.
class CurrentSchedulerScope {
public:
    explicit CurrentSchedulerScope(Scheduler& scheduler) : previous_(Scheduler::SetCurrent(&scheduler)) {}
    ~CurrentSchedulerScope() { Scheduler::SetCurrent(previous_); }
    CurrentSchedulerScope(const CurrentSchedulerScope&) = delete;
    CurrentSchedulerScope& operator=(const CurrentSchedulerScope&) = delete;

private:
    Scheduler* previous_;
};

}  // namespace cb::platform::async
