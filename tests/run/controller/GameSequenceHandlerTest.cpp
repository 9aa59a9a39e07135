// The step machine: exit before enter, refused re-entry, changes made while entering, the
// result routing, and guarded entry work.

#include "run/controller/GameSequenceHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/CancellationTokenSource.h"
#include "platform/base/Log.h"
#include "run/controller/GameSequenceComposition.h"
#include "run/controller/GameSequenceSteps.h"
#include "run/controller/RunController.h"

namespace cb::run {
namespace {

// Shared by the recording steps and the tests. The steps append to it in the order they are
// called, so comparing the whole list checks the order of calls as well as which were made. It
// outlives a single test, which is why the fixture empties it on construction.
std::vector<std::string> calls;

class Recorder : public GameSequenceState {
public:
    explicit Recorder(std::string name) : name_(std::move(name)) {}
    std::string_view Name() const override { return name_; }
    void OnEnter(RunController&) override {
        // The entry is logged before the hook runs, so a change made inside the hook appears after
        // this step's own "enter" line.
        calls.push_back("enter " + name_);
        if (onEnter) onEnter();
    }
    void OnExit(RunController&) override { calls.push_back("exit " + name_); }
    void OnUpdate(RunController&) override { calls.push_back("update " + name_); }
    std::function<void()> onEnter;

private:
    std::string name_;
};

// Writes the outcome flags into its log line at the moment it is entered. A flag set only after
// OnEnter would therefore show up as a wrong line.
class ResultRecorder final : public GameSequenceResult {
public:
    std::string_view Name() const override { return "Result"; }
    void OnEnter(RunController&) override { calls.push_back(std::string("enter Result ") + (IsSuccess() ? "success" : "failure") + (IsQuit() ? " quit" : "")); }
};

class MachineTest : public ::testing::Test {
protected:
    // Empty services are enough here because the recording steps ignore the controller they are
    // handed. The controller is declared before the machine, so it is already constructed when the
    // machine's constructor receives it.
    MachineTest() : controller(RunControllerServices{}), machine(controller) {
        calls.clear();
        config.SetSlot(StepSlot::Path, std::make_unique<Recorder>("Path"));
        config.SetSlot(StepSlot::Battle, std::make_unique<Recorder>("Battle"));
        config.SetSlot(StepSlot::Result, std::make_unique<ResultRecorder>());
        machine.Initialize(&config);
        // The sink receives a view. The list stores its own string, so a later comparison does not
        // depend on the caller's buffer.
        machine.StageEndSink = [this](std::string_view result) { stageEnds.emplace_back(result); };
    }
    // The cast is unchecked, so this is valid only for Path and Battle. Result holds a
    // ResultRecorder, which is not a Recorder.
    Recorder& Slot(StepSlot slot) { return static_cast<Recorder&>(*config.Slot(slot)); }

    RunController controller;
    GameSequenceHandler machine;
    DungeonSequenceConfig config;
    std::vector<std::string> stageEnds;
};

TEST_F(MachineTest, AChangeExitsTheOldStepBeforeEnteringTheNewAndTheTickReachesOnlyTheCurrent) {
    EXPECT_EQ(machine.ChangeState(StepSlot::Path), config.Slot(StepSlot::Path));
    machine.OnUpdate();
    EXPECT_EQ(machine.ChangeState(StepSlot::Battle), config.Slot(StepSlot::Battle));
    // Changing to null exits Battle and leaves no current step, so the update that follows adds no
    // line to the log.
    EXPECT_EQ(machine.ChangeState(nullptr), nullptr);
    machine.OnUpdate();
    EXPECT_EQ(calls, (std::vector<std::string>{"enter Path", "update Path", "exit Path", "enter Battle", "exit Battle"}));
}

TEST_F(MachineTest, AChangeToTheCurrentStepIsRefusedWithItsName) {
    struct Case {
        GameSequenceState* first;
        const char* warning;
    };
    // The null case relies on running first, while the fresh machine has no current step. After
    // the Path case, null would be a real change and not a repeat.
    for (const Case& c : {Case{nullptr, "중복 전환 차단: null"}, Case{config.Slot(StepSlot::Path), "중복 전환 차단: Path"}}) {
        calls.clear();
        if (c.first) (void)machine.ChangeState(c.first);
        // Drops the "enter Path" line of the preparing change, so an empty log afterwards means
        // the refused call neither exited nor entered anything.
        calls.clear();
        log::LogCapture capture;
        EXPECT_EQ(machine.ChangeState(c.first), c.first);
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(capture.Count(log::Level::Warning, c.warning), 1) << c.warning;
    }
}

TEST_F(MachineTest, AStepThatChangesWhileEnteringGivesTheLaterStep) {
    Slot(StepSlot::Path).onEnter = [this] { (void)machine.ChangeState(StepSlot::Battle); };
    // The hook's change to Battle runs inside the outer call: Path is entered, then exited, then
    // Battle is entered. The outer call returns the step that is current at the end, not the one
    // it was asked for.
    EXPECT_EQ(machine.ChangeState(StepSlot::Path), config.Slot(StepSlot::Battle));
    EXPECT_EQ(calls, (std::vector<std::string>{"enter Path", "exit Path", "enter Battle"}));
}

TEST_F(MachineTest, TheResultCarriesItsOutcomeBeforeItIsEnteredAndOnlyAFailureReportsTheStageEnd) {
    struct Case {
        bool success, quit;
        const char* entered;
        std::vector<std::string> stageEnds;
    };
    // Quitting a failed run reports "give_up", a failure without quitting reports "fail", and a
    // success reports nothing.
    const Case cases[] = {
        {false, true, "enter Result failure quit", {"give_up"}},
        {false, false, "enter Result failure", {"fail"}},
        {true, false, "enter Result success", {}},
    };
    for (const Case& c : cases) {
        calls.clear();
        stageEnds.clear();
        (void)machine.ChangeState(StepSlot::Path);
        EXPECT_EQ(machine.ChangeResultState(c.success, c.quit), config.Slot(StepSlot::Result));
        // Only the last line matters, since the log also holds Path's enter and exit. Going back
        // to Path in each round makes Result a new step every time, not a refused repeat.
        EXPECT_EQ(calls.back(), c.entered);
        EXPECT_EQ(stageEnds, c.stageEnds);
    }
}

TEST(GuardedEntryTest, AFailingOrCancelledBodyIsLoggedUnderItsNameAndNeverEscapes) {
    struct Case {
        const char* name;
        std::function<platform::async::Task<void>()> body;
    };
    const Case cases[] = {
        {"Throws", []() -> platform::async::Task<void> {
             // The co_return after the throw is never reached, but it makes the lambda a
             // coroutine, so the exception is raised in a task's body and not in a plain function.
             throw std::runtime_error("boom");
             co_return;
         }},
        {"Cancelled", []() -> platform::async::Task<void> {
             platform::async::CancellationTokenSource source;
             // Cancelled before the token is checked, so the body throws at once and the test
             // needs no clock or second thread.
             source.Cancel();
             source.Token().ThrowIfCancellationRequested();
             co_return;
         }},
    };
    for (const Case& c : cases) {
        log::LogCapture capture;
        auto task = GameSequenceState::SafeInvokeAsync(c.body, c.name);
        // The task is already complete when the call returns, and it counts as successful although
        // its body threw. The exception shows only in the log, at error level even for a
        // cancellation.
        EXPECT_TRUE(task.IsCompletedSuccessfully()) << c.name;
        EXPECT_EQ(capture.Count(log::Level::Error, std::string("'") + c.name + "' 실행 중 예외 발생"), 1) << c.name;
    }
}

TEST(CompositionTest, EveryRunGetsItsOwnStepsAndOnlyTheCampaignAdvancesChapters) {
    struct Expected {
        StepSlot slot;
        const char* campaign;
        const char* lobby;
    };
    // Lists the slots that both compositions fill. ChapterAdvance is checked separately below
    // because the lobby leaves it empty, which would fail the loop's null checks.
    const Expected table[] = {
        {StepSlot::Start, "CampaignSequenceStart", "DefaultSequenceStart"},
        {StepSlot::Restore, "GameSequenceRestore", "GameSequenceRestore"},
        {StepSlot::Path, "DefaultSequencePath", "DefaultSequencePath"},
        {StepSlot::RoomSetup, "DefaultSequenceRoomSetup", "DefaultSequenceRoomSetup"},
        {StepSlot::Battle, "DefaultSequenceBattle", "DefaultSequenceBattle"},
        {StepSlot::DungeonRoomEnd, "CampaignSequenceDungeonRoomEnd", "DefaultSequenceDungeonRoomEnd"},
        {StepSlot::Rest, "DefaultSequenceRest", "DefaultSequenceRest"},
        {StepSlot::Shop, "DefaultSequenceShop", "DefaultSequenceShop"},
        {StepSlot::Booty, "DefaultSequenceBooty", "DefaultSequenceBooty"},
        {StepSlot::Result, "CampaignSequenceResult", "DefaultSequenceResult"},
    };
    const auto campaign = GameSequenceComposition::Campaign();
    const auto again = GameSequenceComposition::Campaign();
    const auto lobby = GameSequenceComposition::Default();
    for (const Expected& e : table) {
        SCOPED_TRACE(std::string(ToString(e.slot)));
        ASSERT_NE(campaign->Slot(e.slot), nullptr);
        ASSERT_NE(lobby->Slot(e.slot), nullptr);
        EXPECT_EQ(campaign->Slot(e.slot)->Name(), e.campaign);
        EXPECT_EQ(lobby->Slot(e.slot)->Name(), e.lobby);
        // Both campaign compositions are alive here, so different addresses prove separate step
        // objects and cannot come from reused memory.
        EXPECT_NE(campaign->Slot(e.slot), again->Slot(e.slot));
    }
    EXPECT_EQ(lobby->Slot(StepSlot::ChapterAdvance), nullptr);
    ASSERT_NE(campaign->Slot(StepSlot::ChapterAdvance), nullptr);
    EXPECT_EQ(campaign->Slot(StepSlot::ChapterAdvance)->Name(), "CampaignSequenceChapterAdvance");
}

}  // namespace
}  // namespace cb::run
