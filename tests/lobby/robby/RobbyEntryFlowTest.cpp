// The lobby's entry steps: run in order, each after the previous one has finished; a failing
// step is logged by name and the next runs; a cancellation ends the flow and is passed on.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "lobby/robby/RobbyEntryFlow.h"
#include "platform/async/Awaitables.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"

namespace cb::lobby::test {
namespace {

using platform::async::CancellationToken;
using platform::async::Task;

// What a step does once it has started: complete at once, fail, report a cancellation, or stay
// busy for one second.
enum class Does { Finish, Throw, Cancel, Wait };

// Writes "start" before acting and "end" only after getting through, so a start without an end in
// the trace marks a step that failed or was cancelled.
class RecordingStep final : public IRobbyEntryStep {
public:
    RecordingStep(std::string name, Does does, std::vector<std::string>& trace) : name_(std::move(name)), does_(does), trace_(trace) {}
    std::string_view Name() const override { return name_; }
    Task<void> RunAsync(CancellationToken token) override {
        trace_.push_back(name_ + " start");
        switch (does_) {
            case Does::Finish:
                break;
            case Does::Throw:
                // The method is a coroutine, so this exception is stored in the returned task and
                // reaches the flow when it awaits the step, not at the call itself.
                throw std::runtime_error(name_ + " broke");
            case Does::Cancel:
                throw platform::async::OperationCanceledException();
            case Does::Wait:
                // The delay takes the flow's token, so a cancellation ends the wait early by
                // throwing, and "end" is not written.
                co_await platform::async::Delay(1.0, token);
                break;
        }
        trace_.push_back(name_ + " end");
    }

private:
    std::string name_;
    Does does_;
    // A reference shared by the steps of one test, so their entries appear in the order they
    // really happened. The vector has to outlive the steps.
    std::vector<std::string>& trace_;
};

class RobbyEntryFlowTest : public ::testing::Test {
protected:
    ~RobbyEntryFlowTest() override { loop.Scheduler().Shutdown(); }

    platform::loop::FrameLoop loop{60};
    platform::loop::VirtualClock clock{loop};
    platform::async::CurrentSchedulerScope scheduler{loop.Scheduler()};
    log::LogCapture logs;
};

// Compares the full trace, so order, overlap and skipped steps are checked together. If a step
// started before the waiting one had finished, its "start" would come ahead of the other's "end".
TEST_F(RobbyEntryFlowTest, StepsRunInOrderAndAFailureOnlySkipsItsOwnStep) {
    struct Case {
        const char* Name;
        std::vector<std::pair<const char*, Does>> Steps;
        std::vector<std::string> Trace;
        std::vector<std::string> Failed;  // step names in the error lines
        bool Cancelled;
    };
    const std::vector<Case> cases = {
        {"all finish, a waiting one before the next starts",
         {{"AdInitStep", Does::Finish}, {"DungeonRewardFlyStep", Does::Wait}, {"TutorialStartStep", Does::Finish}},
         {"AdInitStep start", "AdInitStep end", "DungeonRewardFlyStep start", "DungeonRewardFlyStep end", "TutorialStartStep start",
          "TutorialStartStep end"},
         {},
         false},
        {"the first throws, the rest still run",
         {{"AdInitStep", Does::Throw}, {"NotificationPrefetchStep", Does::Finish}, {"MailPrefetchStep", Does::Throw}},
         {"AdInitStep start", "NotificationPrefetchStep start", "NotificationPrefetchStep end", "MailPrefetchStep start"},
         {"AdInitStep", "MailPrefetchStep"},
         false},
        {"a step's cancellation ends the flow",
         {{"AdInitStep", Does::Finish}, {"FundUnlockStep", Does::Cancel}, {"TutorialStartStep", Does::Finish}},
         {"AdInitStep start", "AdInitStep end", "FundUnlockStep start"},
         {},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        logs.Clear();
        std::vector<std::string> trace;
        // The flow works with plain pointers, so this vector keeps the steps alive until the flow
        // has completed.
        std::vector<std::unique_ptr<RecordingStep>> owned;
        std::vector<IRobbyEntryStep*> steps;
        for (const auto& [name, does] : c.Steps) {
            owned.push_back(std::make_unique<RecordingStep>(name, does, trace));
            steps.push_back(owned.back().get());
        }
        // The empty token is not cancelled by anyone, so a cancelled flow here can only come from
        // a step.
        Task<void> flow = RobbyEntryFlow::RunAsync(steps, {});
        ASSERT_TRUE(clock.RunUntil([&] { return flow.IsCompleted(); }, 600));
        EXPECT_EQ(trace, c.Trace);
        // A step that throws an ordinary error leaves the flow uncancelled; a cancellation coming
        // from a step does not.
        EXPECT_EQ(flow.IsCanceled(), c.Cancelled);
        // The cancelled case lists no failed steps, so this also proves that a cancellation is not
        // logged as an error.
        EXPECT_EQ(logs.Count(log::Level::Error), static_cast<int>(c.Failed.size()));
        for (const auto& name : c.Failed) {
            // The line must carry the step's name, the exception type and its message, which
            // together tell which step failed and why.
            EXPECT_TRUE(logs.Contains("[RobbyEntryFlow] " + name + " 실패 — 다음 스텝 계속 진행\nstd::runtime_error: " + name + " broke"))
                << name;
        }
    }
}

TEST_F(RobbyEntryFlowTest, CancellingTheLobbyStopsAWaitingStepAndNoLaterStepRuns) {
    std::vector<std::string> trace;
    RecordingStep waiting("DungeonRewardFlyStep", Does::Wait, trace);
    RecordingStep last("TutorialStartStep", Does::Finish, trace);
    IRobbyEntryStep* steps[] = {&waiting, &last};
    platform::async::CancellationTokenSource destroyed;
    Task<void> flow = RobbyEntryFlow::RunAsync(steps, destroyed.Token());
    // Half of the waiting step's one-second delay, so the cancellation arrives in the middle of
    // it.
    clock.AdvanceSeconds(0.5);
    destroyed.Cancel();
    ASSERT_TRUE(clock.RunUntil([&] { return flow.IsCompleted(); }, 60));
    EXPECT_TRUE(flow.IsCanceled());
    // Neither the waiting step's "end" nor the second step's "start" appears.
    EXPECT_EQ(trace, (std::vector<std::string>{"DungeonRewardFlyStep start"}));
    EXPECT_EQ(logs.Count(log::Level::Error), 0);

    // Already cancelled: nothing runs.
    trace.clear();
    // Even the first "start" must be missing, so the token has to be checked before the first step
    // and not just between steps.
    Task<void> again = RobbyEntryFlow::RunAsync(steps, destroyed.Token());
    ASSERT_TRUE(clock.RunUntil([&] { return again.IsCompleted(); }, 60));
    EXPECT_TRUE(again.IsCanceled());
    EXPECT_TRUE(trace.empty());
}

// The step wraps a function given by the caller. The flow has to wait for the task that function
// returns, not merely call it.
TEST_F(RobbyEntryFlowTest, TheTutorialStepAwaitsTheGivenStartWithTheFlowsToken) {
    bool started = false;
    bool sawCancel = false;
    platform::async::CancellationTokenSource destroyed;
    TutorialStartStep step([&](CancellationToken token) -> Task<void> {
        started = true;
        co_await platform::async::Delay(0.5, token);
        // Read after the delay. It stays false because nothing cancels the source in this test.
        sawCancel = token.IsCancellationRequested();
    });
    IRobbyEntryStep* steps[] = {&step};
    Task<void> flow = RobbyEntryFlow::RunAsync(steps, destroyed.Token());
    // Halfway through the 0.5 s delay the function has started but the flow is still open, which
    // shows that the step awaits it.
    clock.AdvanceSeconds(0.25);
    EXPECT_TRUE(started);
    EXPECT_FALSE(flow.IsCompleted());
    ASSERT_TRUE(clock.RunUntil([&] { return flow.IsCompleted(); }, 600));
    EXPECT_FALSE(flow.IsCanceled());
    EXPECT_FALSE(sawCancel);
}

}  // namespace
}  // namespace cb::lobby::test
