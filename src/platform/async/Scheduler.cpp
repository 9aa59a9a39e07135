/*
 * Holds waiting coroutines and resumes them from Tick: a queue for the next frame, one ordered map
 * of timers per clock, and a list of conditions. Timers and conditions are entered through nodes
 * that the scheduler points to but does not own, so a node is unlinked before its coroutine is
 * resumed, which may end the node's life. Cancelling unlinks the node, marks it and moves its
 * handle to the queue, so the waiter wakes through the same path as a next-frame wait. Shutdown
 * does this to everything at once and repeats until nothing is left.
 */
#include "platform/async/Scheduler.h"

#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/async/SpareNodes.h"
#include "platform/base/Log.h"

namespace cb::platform::async {

namespace {
using SpareTimerNodes = detail::SpareNodes<std::map<std::pair<double, uint64_t>, Scheduler::TimerNode*>>;
}  // namespace

namespace {

constexpr std::pair<DelayType, std::string_view> kDelayTypeNames[] = {
    {DelayType::Scaled, "Scaled"},
    {DelayType::Unscaled, "Unscaled"},
    {DelayType::Realtime, "Realtime"},
};

// Per thread: a frame loop on each thread drives its own scheduler.
Scheduler*& CurrentScheduler() noexcept {
    thread_local Scheduler* current = nullptr;
    return current;
}

// Rounds of cancellation at shutdown; each round resumes everything still waiting.
constexpr int kMaxDrainRounds = 1000;

constexpr double kDueTolerance = 1e-6;

}  // namespace

std::string_view DelayTypeName(DelayType type) {
    for (const auto& [value, name] : kDelayTypeNames) {
        if (value == type) return name;
    }
    // An unlisted value reads as Scaled, matching NowOf, which falls back to the scaled clock.
    return "Scaled";
}

std::optional<DelayType> DelayTypeFromName(std::string_view name) {
    for (const auto& [value, text] : kDelayTypeNames) {
        if (text == name) return value;
    }
    return std::nullopt;
}

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    // Runs before the binding is cleared, so coroutines unwinding here can still reach this
    // scheduler through Current if it was bound. A different scheduler bound since then is left in
    // place.
    Shutdown();
    if (CurrentScheduler() == this) CurrentScheduler() = nullptr;
}

Scheduler* Scheduler::Current() noexcept { return CurrentScheduler(); }

Scheduler* Scheduler::SetCurrent(Scheduler* scheduler) noexcept {
    Scheduler* previous = CurrentScheduler();
    CurrentScheduler() = scheduler;
    return previous;
}

Scheduler& Scheduler::Require() {
    Scheduler* scheduler = CurrentScheduler();
    if (!scheduler) throw std::logic_error("[Scheduler] No scheduler is bound; the frame loop binds one");
    return *scheduler;
}

double Scheduler::NowOf(DelayType type) const noexcept {
    switch (type) {
        case DelayType::Scaled: return now_.Time;
        case DelayType::Unscaled: return now_.UnscaledTime;
        case DelayType::Realtime: return now_.RealTime;
    }
    return now_.Time;
}

std::optional<double> Scheduler::NextDueTime(DelayType type) const {
    const auto& timers = timers_[static_cast<int>(type)];
    if (timers.empty()) return std::nullopt;
    // Keys are ordered by due time and then by sequence, so the first one holds the earliest time.
    return timers.begin()->first.first;
}

bool Scheduler::HasTimers() const noexcept {
    return !timers_[0].empty() || !timers_[1].empty() || !timers_[2].empty();
}

std::size_t Scheduler::PendingCount() const noexcept {
    return queue_.size() + conditions_.size() + timers_[0].size() + timers_[1].size() + timers_[2].size();
}

void Scheduler::Tick(const FrameTime& time) {
    // A nested call from a resumed coroutine would swap running_ under the loop that is walking
    // it.
    if (ticking_) {
        log::Error("[Scheduler] Tick was called from inside a Tick; ignored");
        return;
    }
    if (shuttingDown_) return;
    ticking_ = true;
    now_ = time;

    // 1. Continuations queued before this Tick. What they queue waits for the next Tick.
    running_.swap(queue_);
    // New waits and cancellations append to queue_, so they do not grow the vector walked here.
    for (std::size_t i = 0; i < running_.size(); ++i) running_[i].resume();
    running_.clear();

    // 2. Due timers, within a microsecond: frame times summed in binary fractions (sixty
    // times 1/60) fall a hair short of the whole seconds a delay asks for. A timer started
    // during this pass waits for the next Tick even when it is already due.
    const uint64_t startedBefore = nextSequence_;
    // Most frames hold no timer and no condition: each pass is then one test.
    for (int kind = 0; kind < 3 && HasTimers(); ++kind) {
        auto& timers = timers_[kind];
        const double dueLimit = NowOf(static_cast<DelayType>(kind)) + kDueTolerance;
        auto it = timers.begin();
        while (it != timers.end() && it->first.first <= dueLimit) {
            // Sequence numbers rise with each AddTimer, so this one was started during the pass.
            // Without the skip, a coroutine that keeps awaiting a zero delay would hold the loop
            // forever. Timers started by the queued continuations above have lower numbers and may
            // still fire in this Tick.
            if (it->first.second >= startedBefore) {
                ++it;
                continue;
            }
            TimerNode* node = it->second;
            SpareTimerNodes::Keep(timers.extract(it));
            // Cleared before the resume, so a CancelTimer on this node from the resumed code does
            // nothing.
            node->Linked = false;
            node->Handle.resume();
            // The resumed coroutine may have added or cancelled timers, which could leave a saved
            // iterator dangling, so the scan starts over.
            it = timers.begin();
        }
    }

    // 3. Conditions registered before this point, in registration order.
    if (conditions_.empty()) {
        ticking_ = false;
        return;
    }
    // Resumed coroutines may change conditions_, so the pass walks a copy. A condition they
    // register is absent from it and is first asked in the next Tick.
    conditionSnapshot_.assign(conditions_.begin(), conditions_.end());
    for (ConditionNode* node : conditionSnapshot_) {
        // A node withdrawn during this pass is queued for the next frame and still alive.
        if (!node->Linked) continue;
        bool holds = false;
        try {
            holds = (*node->Condition)();
        } catch (...) {
            // A throwing condition ends its wait: the exception is left in the node for the
            // waiter, which is resumed as if the condition held.
            node->Error = std::current_exception();
            holds = true;
        }
        // Tested again because the condition may have cancelled its own wait; Position would then
        // point at an erased entry.
        if (!holds || !node->Linked) continue;
        conditions_.erase(node->Position);
        node->Linked = false;
        node->Handle.resume();
    }
    conditionSnapshot_.clear();
    ticking_ = false;
}

void Scheduler::AddTimer(TimerNode& node, DelayType type, double seconds) {
    node.Type = type;
    // Counted from the clock of the last Tick, not from the moment of the call: at scaled time
    // 10.0, a delay of 2.5 is due at 12.5.
    node.Due = NowOf(type) + seconds;
    node.Sequence = nextSequence_++;
    node.Linked = true;
    node.Canceled = false;
    auto& timers = timers_[static_cast<int>(type)];
    static_assert(std::is_same_v<std::remove_reference_t<decltype(timers)>::node_type, SpareTimerNodes::Node>);
    if (auto spare = SpareTimerNodes::Take()) {
        // A map node outside any map may have its key rewritten, so a spare one is inserted
        // without a new allocation.
        spare.key() = TimerKey{node.Due, node.Sequence};
        spare.mapped() = &node;
        timers.insert(std::move(spare));
    } else {
        timers.emplace(TimerKey{node.Due, node.Sequence}, &node);
    }
}

void Scheduler::CancelTimer(TimerNode& node) {
    if (!node.Linked) return;
    // The key is rebuilt from the node, so Type, Due and Sequence must not change while it is
    // linked.
    SpareTimerNodes::Keep(timers_[static_cast<int>(node.Type)].extract(TimerKey{node.Due, node.Sequence}));
    node.Linked = false;
    node.Canceled = true;
    queue_.push_back(node.Handle);
}

void Scheduler::AddCondition(ConditionNode& node) {
    node.Linked = true;
    node.Canceled = false;
    // List iterators survive changes to other entries, so a later cancel erases this one without a
    // search.
    node.Position = conditions_.insert(conditions_.end(), &node);
}

void Scheduler::CancelCondition(ConditionNode& node) {
    if (!node.Linked) return;
    conditions_.erase(node.Position);
    node.Linked = false;
    node.Canceled = true;
    queue_.push_back(node.Handle);
}

void Scheduler::Shutdown() {
    shuttingDown_ = true;
    // A resumed coroutine may wait again, which takes another round; the limit ends the loop for
    // one that never stops.
    for (int round = 0; round < kMaxDrainRounds; ++round) {
        for (auto& timers : timers_) {
            for (auto& [key, node] : timers) {
                node->Linked = false;
                node->Canceled = true;
                queue_.push_back(node->Handle);
            }
            // Handles are only collected up to here and resumed after the containers are emptied,
            // so no coroutine runs while they are being walked.
            timers.clear();
        }
        for (ConditionNode* node : conditions_) {
            node->Linked = false;
            node->Canceled = true;
            queue_.push_back(node->Handle);
        }
        conditions_.clear();
        if (queue_.empty()) return;
        running_.swap(queue_);
        for (std::size_t i = 0; i < running_.size(); ++i) running_[i].resume();
        running_.clear();
    }
    log::Error("[Scheduler] " + std::to_string(PendingCount()) + " waits were still queued at shutdown");
}

}  // namespace cb::platform::async
