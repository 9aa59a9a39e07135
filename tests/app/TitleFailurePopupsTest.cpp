// The title's answers to a failed boot over recording ports: which popup each result opens, what
// a retry does (the reboot, never a boot inside the same title), and the withdrawn account's
// restore offer with its answers, texts and dates.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "app/GameBootstrap.h"
#include "app/TitleFailurePopups.h"
#include "platform/async/Scheduler.h"
#include "session/gate/NetGate.h"
#include "text/language/DateText.h"

namespace cb::app {
namespace {

using platform::async::Task;
using session::NetBlock;
using PopupOutcome = session::VersionGate::PopupOutcome;
using RestoreResult = session::AccountLink::RestoreResult;

// Runs TitleFailurePopups::ShowAsync on a FailedBoot, whose result, block, purge time and error
// code the tests set by hand, and on a Recorder, whose ports turn each popup, question and
// operation into a line of text. Show builds the ports anew and expects the whole exchange to end
// within that one call, which works because each port that returns a task returns a finished one.
// The tests compare the recorded lines in order, so a missing, extra or swapped step fails.
class FailedBoot final : public IGameBootstrap {
public:
    bool IsReady() const override { return false; }
    BootstrapResult LastResult() const override { return Result; }
    NetBlock LastBlock() const override { return Block; }
    int64_t LastPurgeAt() const override { return PurgeAt; }
    // This and the version check return references, so the values behind them have to be members.
    const std::optional<std::string>& LastErrorCode() const override { return ErrorCode; }
    const std::optional<BootVersionAnswer>& VersionCheck() const override { return version_; }
    // Gives the same result however often it is called and leaves the progress callback alone.
    Task<BootstrapResult> EnsureReadyAsync(BootProgress) override { return Task<BootstrapResult>::FromResult(Result); }

    BootstrapResult Result = BootstrapResult::GenericError;
    NetBlock Block = NetBlock::None;
    int64_t PurgeAt = 0;
    // Ends up as the last word of most recorded lines, which shows that the boot's code reaches
    // the popup.
    std::optional<std::string> ErrorCode = std::string("E42");

private:
    // Never filled, so the popups see a boot without a version answer.
    std::optional<BootVersionAnswer> version_;
};

// Records each popup and operation; the questions and the popups answer from scripts.
struct Recorder {
    std::vector<std::string> calls;
    std::vector<std::string> questions;
    std::deque<bool> answers;  // none left: no
    PopupOutcome gateAnswer = PopupOutcome::Later;
    RestoreResult restoreAnswer = RestoreResult::Ok;
    bool justUnregistered = false;

    // The lambdas capture this recorder, so it has to stay in place while they are in use.
    // Assigning a fresh Recorder to it keeps the address and only clears the contents.
    TitleFailurePopups::Ports Ports() {
        TitleFailurePopups::Ports ports;
        ports.ShowVersionGate = [this](session::VersionGateKind kind, std::optional<std::string> end, std::optional<std::string> code) {
            // A maintenance gate with no end time and code E42 reads "gate Maintenance E42". An
            // end time adds " end", and a missing code is written as "-".
            calls.push_back("gate " + std::string(session::VersionGateKindName(kind)) + (end ? " end" : "") + " " + code.value_or("-"));
            return Task<PopupOutcome>::FromResult(gateAnswer);
        };
        ports.ShowBlocked = [this](std::string reason, std::string, bool userId, bool retry, std::function<void()> action, std::string code) {
            // Flags appear only when set: "blocked restore_failed id R7" means the user id is
            // shown, with no retry and no action. The action is noted but not run, and the second
            // text is not recorded.
            calls.push_back("blocked " + reason + (userId ? " id" : "") + (retry ? " retry" : "") + (action ? " action" : "") + " " + code);
            return Task<void>::CompletedTask();
        };
        ports.Ask = [this](std::string message, std::optional<std::string> yes, std::optional<std::string> no) {
            questions.push_back(message);
            // A button without its own label is written as "(yes)" or "(no)", which tells a
            // question with default buttons from one that names them.
            calls.push_back("ask " + yes.value_or("(yes)") + "/" + no.value_or("(no)"));
            // The emptiness test comes first because front() on an empty deque is undefined. An
            // exhausted script keeps answering no, and two refusals bring the restore offer back,
            // so a script for that offer must end in an answer that settles it.
            const bool answer = !answers.empty() && answers.front();
            if (!answers.empty()) answers.pop_front();
            return Task<bool>::FromResult(answer);
        };
        // Reading the flag also clears it, so a second call in the same exchange gets false.
        ports.ConsumeJustUnregistered = [this] { return std::exchange(justUnregistered, false); };
        ports.Restore = [this](int64_t purgeAt) {
            calls.push_back("restore " + std::to_string(purgeAt));
            return Task<RestoreResult>::FromResult(restoreAnswer);
        };
        // Differs from the boot's E42, so a recorded line shows which of the two codes was used.
        ports.LastRestoreErrorCode = [] { return std::optional<std::string>("R7"); };
        ports.StartNewGuest = [this] {
            calls.push_back("start new");
            return Task<void>::CompletedTask();
        };
        ports.Retry = [this] { calls.push_back("reboot"); };
        ports.ReportSystemPopup = [this](std::string_view reason, std::string_view action, const std::optional<std::string>& code) {
            // The views are copied into strings at once, since they need not outlive the call.
            calls.push_back("report " + std::string(reason) + " " + std::string(action) + " " + code.value_or("-"));
        };
        return ports;
    }
};

class TitleFailurePopupsTest : public ::testing::Test {
protected:
    // A fixed offset of zero makes the dates come out in UTC on any machine. The provider is
    // static, so TearDown has to take it away again for the tests that follow.
    void SetUp() override { text::DateText::SetUtcOffsetProvider([](std::chrono::sys_seconds) { return std::chrono::seconds(0); }); }
    void TearDown() override {
        text::DateText::SetUtcOffsetProvider({});
        scheduler.Shutdown();
    }
    void Show() {
        Task<void> shown = TitleFailurePopups::ShowAsync(boot.Result, boot, recorder.Ports());
        // Nothing ticks the scheduler, so an exchange that really suspended would fail here.
        ASSERT_TRUE(shown.IsCompleted());
        shown.Result();
    }

    platform::async::Scheduler scheduler;
    platform::async::CurrentSchedulerScope scope{scheduler};
    FailedBoot boot;
    Recorder recorder;
};

TEST_F(TitleFailurePopupsTest, EachResultOpensItsPopupAndARetryReboots) {
    struct Case {
        const char* name;
        BootstrapResult result;
        NetBlock block;
        PopupOutcome gate;
        std::vector<std::string> calls;
    };
    // Built from the gate's own rules for this block, so the row checks that the popup follows
    // them and survives a change to either rule. The action is expected in any case.
    const std::string banned = std::string("blocked Banned") + (session::NetGate::ShowsUserId(NetBlock::Banned) ? " id" : "") +
                               (session::NetGate::AllowsRetry(NetBlock::Banned) ? " retry" : "") + " action E42";
    // Only the gate rows can reach "reboot", and only on the Retry answer. The rows with no calls
    // mostly script Retry as well, so a gate opened by mistake would show up as two extra lines.
    // Clock skew without a block opens nothing, while failed tables open their gate from the
    // result alone.
    const Case cases[] = {
        {"maintenance retried", BootstrapResult::VersionMaintenance, NetBlock::Maintenance, PopupOutcome::Retry,
         {"gate Maintenance E42", "reboot"}},
        {"maintenance later", BootstrapResult::VersionMaintenance, NetBlock::Maintenance, PopupOutcome::Later, {"gate Maintenance E42"}},
        {"tables retried", BootstrapResult::SpecSyncFailed, NetBlock::None, PopupOutcome::Retry, {"gate SpecFailed E42", "reboot"}},
        {"tables unavailable", BootstrapResult::SpecSyncFailed, NetBlock::None, PopupOutcome::Unavailable, {"gate SpecFailed E42"}},
        {"banned", BootstrapResult::Banned, NetBlock::Banned, PopupOutcome::Later, {banned}},
        {"clock skew without its block", BootstrapResult::ClockSkew, NetBlock::None, PopupOutcome::Later, {}},
        {"network error", BootstrapResult::NetworkError, NetBlock::None, PopupOutcome::Retry, {}},
        {"forced update", BootstrapResult::VersionForceUpdate, NetBlock::None, PopupOutcome::Retry, {}},
        {"login failed", BootstrapResult::AuthFailed, NetBlock::None, PopupOutcome::Retry, {}},
        {"profile failed", BootstrapResult::PlayerDataSyncFailed, NetBlock::None, PopupOutcome::Retry, {}},
        {"generic error", BootstrapResult::GenericError, NetBlock::None, PopupOutcome::Retry, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the calls of the previous row, since the recorder is shared by the whole loop.
        recorder = Recorder{};
        recorder.gateAnswer = c.gate;
        boot.Result = c.result;
        boot.Block = c.block;
        Show();
        EXPECT_EQ(recorder.calls, c.calls);
    }
}

TEST_F(TitleFailurePopupsTest, TheRestoreOfferFollowsThePlayersAnswers) {
    struct Case {
        const char* name;
        bool justUnregistered;
        std::deque<bool> answers;
        RestoreResult restore;
        std::vector<std::string> calls;
    };
    // Here yes means restore and no means start new. For an account withdrawn just now the labels
    // differ: yes means start new and no means close.
    const std::string offer = "ask 계정 복구/새로 시작";
    const std::string confirm = "ask (yes)/(no)";
    // In "start new declined, then restored" the first no picks a new start, the second declines
    // the confirmation and brings the offer back, and the yes restores and reboots. After a fresh
    // withdrawal the same refusal ends the exchange instead. NotUnregistered reboots just as Ok
    // does, because the account is usable either way.
    const Case cases[] = {
        {"restored", false, {true}, RestoreResult::Ok, {"report restore_offer user_choice E42", offer, "restore 0", "reboot"}},
        {"not withdrawn after all", false, {true}, RestoreResult::NotUnregistered,
         {"report restore_offer user_choice E42", offer, "restore 0", "reboot"}},
        {"purged meanwhile", false, {true}, RestoreResult::Purged,
         {"report restore_offer user_choice E42", offer, "restore 0",
          std::string("blocked AccountGone") + (session::NetGate::ShowsUserId(NetBlock::AccountGone) ? " id" : "") +
              (session::NetGate::AllowsRetry(NetBlock::AccountGone) ? " retry" : "") + " action E42"}},
        {"restore failed", false, {true}, RestoreResult::Failed,
         {"report restore_offer user_choice E42", offer, "restore 0", "blocked restore_failed id R7"}},
        {"start new declined, then restored", false, {false, false, true}, RestoreResult::Ok,
         {"report restore_offer user_choice E42", offer, confirm, offer, "restore 0", "reboot"}},
        {"start new confirmed", false, {false, true}, RestoreResult::Ok, {"report restore_offer user_choice E42", offer, confirm, "start new"}},
        {"just withdrawn, start new", true, {true, true}, RestoreResult::Ok,
         {"report unregistered user_choice E42", "ask 새로 시작/닫기", confirm, "start new"}},
        {"just withdrawn, closed", true, {false}, RestoreResult::Ok, {"report unregistered user_choice E42", "ask 새로 시작/닫기"}},
        {"just withdrawn, confirmation declined", true, {true, false}, RestoreResult::Ok,
         {"report unregistered user_choice E42", "ask 새로 시작/닫기", confirm}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder = Recorder{};
        recorder.justUnregistered = c.justUnregistered;
        recorder.answers = c.answers;
        recorder.restoreAnswer = c.restore;
        boot.Result = BootstrapResult::InactivePending;
        // Result and block are set as a pair. The purge time stays 0, hence "restore 0" in the
        // expected lines.
        boot.Block = NetBlock::InactivePending;
        Show();
        EXPECT_EQ(recorder.calls, c.calls);
    }
}

TEST_F(TitleFailurePopupsTest, TheOffersTextsCarryThePurgeDateOnlyWhenItIsKnown) {
    boot.Result = BootstrapResult::InactivePending;
    // Zero stands for an unknown purge time, so the question keeps its first sentence and loses
    // the line with the date.
    boot.PurgeAt = 0;
    recorder.answers = {true};
    Show();
    ASSERT_EQ(recorder.questions.size(), 1u);
    EXPECT_EQ(recorder.questions[0], "탈퇴가 진행 중인 계정입니다.");

    // Also empties the questions, so the count further down covers the second exchange alone.
    recorder = Recorder{};
    recorder.answers = {false, false, true};  // start new, decline it: the offer again, restore
    boot.PurgeAt = 1'800'000'000;       // 2027-01-15 08:00 UTC
    // The expected texts use the same function as the popups, so the two searches below check the
    // date on its own. At zero offset the time falls on the 15th, but nine hours further west it
    // would still be the 14th.
    const std::string date = TitleFailurePopups::PurgeDate(boot.PurgeAt);
    EXPECT_NE(date.find("2027"), std::string::npos) << date;
    EXPECT_NE(date.find("15"), std::string::npos) << date;
    Show();
    ASSERT_EQ(recorder.questions.size(), 3u);
    EXPECT_EQ(recorder.questions[0], "탈퇴가 진행 중인 계정입니다.\n" + date + "까지 복구할 수 있습니다.");
    EXPECT_EQ(recorder.questions[1], "새 계정으로 시작합니다.\n기존 계정은 " + date + "까지 계정 연동으로 복구할 수 있습니다.");
    // After the declined confirmation the offer comes back word for word, date included.
    EXPECT_EQ(recorder.questions[2], recorder.questions[0]);
}

}  // namespace
}  // namespace cb::app
