// Steps run one after another, each awaited before the next, whichever of them waits, and the
// sequence ends as its first failed or cancelled step ends.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "battle/loop/StepSequence.h"
#include "platform/async/CompletionSource.h"

namespace cb::battle {
namespace {

using platform::async::CompletionSource;
using platform::async::Task;

// Ends is what a case does to the gate; Status below is what the test then reads from the
// sequence's task.
enum class Ends { Succeeds, Fails, IsCancelled };
enum class Status { Pending, Succeeded, Faulted, Canceled };

// Only looks at the task and does not wait, so a task in none of the three end states counts as
// Pending.
Status StatusOf(const Task<void>& task) {
    if (task.IsCompletedSuccessfully()) return Status::Succeeded;
    if (task.IsFaulted()) return Status::Faulted;
    if (task.IsCanceled()) return Status::Canceled;
    return Status::Pending;
}

TEST(StepSequence, EachStepStartsOnlyAfterTheOneBeforeItEnded) {
    struct Case {
        const char* Name;
        int Waits;       // the step that waits for the gate (-1: none)
        Ends GateEnds;   // how the waiting step ends once released
        int FailsAtOnce; // the step that fails without waiting (-1: none)
        // Includes the step that is waiting, because a step notes its index before it returns its
        // task: when step 1 waits, this is {0, 1}.
        std::vector<int> CalledBeforeRelease;
        Status StatusBeforeRelease;
        std::vector<int> CalledAtEnd;
        Status StatusAtEnd;
    } cases[] = {
        {"every step at once", -1, Ends::Succeeds, -1, {0, 1, 2}, Status::Succeeded, {0, 1, 2}, Status::Succeeded},
        {"the first step waits", 0, Ends::Succeeds, -1, {0}, Status::Pending, {0, 1, 2}, Status::Succeeded},
        {"a middle step waits", 1, Ends::Succeeds, -1, {0, 1}, Status::Pending, {0, 1, 2}, Status::Succeeded},
        {"the last step waits", 2, Ends::Succeeds, -1, {0, 1, 2}, Status::Pending, {0, 1, 2}, Status::Succeeded},
        {"a waiting middle step fails", 1, Ends::Fails, -1, {0, 1}, Status::Pending, {0, 1}, Status::Faulted},
        {"a waiting middle step is cancelled", 1, Ends::IsCancelled, -1, {0, 1}, Status::Pending, {0, 1}, Status::Canceled},
        {"the waiting last step fails", 2, Ends::Fails, -1, {0, 1, 2}, Status::Pending, {0, 1, 2}, Status::Faulted},
        {"the waiting last step is cancelled", 2, Ends::IsCancelled, -1, {0, 1, 2}, Status::Pending, {0, 1, 2}, Status::Canceled},
        {"a step fails at once", -1, Ends::Succeeds, 1, {0, 1}, Status::Faulted, {0, 1}, Status::Faulted},
        {"a step fails at once after one that waited", 0, Ends::Succeeds, 1, {0}, Status::Pending, {0, 1}, Status::Faulted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CompletionSource<void> gate;
        std::vector<int> called;
        // The lambda captures by reference, so gate and called are declared before the sequence
        // and outlive it. Both kinds of failure reach RunSteps through the returned task, not as a
        // throw from the call.
        Task<void> sequence = RunSteps(3, [&](size_t step) {
            const int index = static_cast<int>(step);
            called.push_back(index);
            // Tested after the index is noted, so a failing step counts as called. With Waits 0
            // and FailsAtOnce 1, step 0 holds the sequence at {0}; the release lets step 1 run and
            // fail, giving {0, 1} and no step 2.
            if (index == c.FailsAtOnce) return Task<void>::FromException(std::make_exception_ptr(std::runtime_error("step")));
            if (index == c.Waits) return gate.Task();
            return Task<void>::CompletedTask();
        });
        EXPECT_EQ(called, c.CalledBeforeRelease);
        EXPECT_EQ(StatusOf(sequence), c.StatusBeforeRelease);
        // Releasing the gate resumes the sequence inside this call, which is why the checks below
        // need no frame loop. In cases where no step waits, nothing awaits the gate and the
        // release changes nothing.
        if (c.GateEnds == Ends::Succeeds) gate.TrySetResult();
        else if (c.GateEnds == Ends::Fails) gate.TrySetException(std::make_exception_ptr(std::runtime_error("gate")));
        else gate.TrySetCanceled();
        EXPECT_EQ(called, c.CalledAtEnd);
        EXPECT_EQ(StatusOf(sequence), c.StatusAtEnd);
    }
}

// The empty sequence must already be complete when RunSteps returns, and must succeed without
// asking for step 0.
TEST(StepSequence, NoStepsEndsAtOnce) {
    int called = 0;
    Task<void> sequence = RunSteps(0, [&](size_t) {
        ++called;
        return Task<void>::CompletedTask();
    });
    EXPECT_TRUE(sequence.IsCompletedSuccessfully());
    EXPECT_EQ(called, 0);
}

}  // namespace
}  // namespace cb::battle
