// The boot's order, results and sharing, over scripted steps: each step records that it ran, and
// a case changes the answers of the steps it is about.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/GameBootstrap.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"

namespace cb::app {
namespace {

using platform::async::Task;
using session::NetBlock;
using CheckOutcome = session::VersionCheckHandler::CheckOutcome;
using PopupOutcome = session::VersionGate::PopupOutcome;

// Runs the boot against steps that do no real work: they note their names and answer from fields a
// case can change. The fixture hands these steps to a GameBootstrap, collects its progress reports
// and log lines, and expects the boot to finish inside the call. Cases then compare the recorded
// order, the milestones, the result and the last report. Failures are rows of a table run through
// one shared test, while the sharing case holds a step open to let a second caller arrive in the
// middle of a boot.
struct Script {
    // Names in the order the steps ran. Steps that just answer a question, such as IsAuthenticated
    // or Uid, leave no entry, and popups are kept in popupsShown instead.
    std::vector<std::string> ran;
    std::vector<int32_t> milestones;
    std::vector<CheckOutcome> checks{CheckOutcome::Ok};  // answers in turn; the last repeats
    int checksMade = 0;
    std::vector<PopupOutcome> popups;                   // answers in turn; none: Unavailable
    std::vector<session::VersionGateKind> popupsShown;
    bool optionalSkipped = false;
    bool authenticated = false;
    BootLoginAnswer login{true, NetBlock::None, 0, std::nullopt};
    bool accountChanged = false;
    BootSyncAnswer tables{true, NetBlock::None};
    BootSyncAnswer profile{true, NetBlock::None};
    bool campaign = true;
    // Compared with the recorded name, so a step that takes a version needs its number too, as in
    // "language 3".
    std::string throwIn;  // the step that throws

    void Step(const std::string& name) {
        // Recorded before the throw, so a step that fails is still the last entry in the list.
        ran.push_back(name);
        if (name == throwIn) throw std::runtime_error("disk on fire");
    }
    // A scripted throw leaves this call directly, before a task exists; the boot does not receive
    // a faulted task to await.
    Task<void> Done(const std::string& name) {
        Step(name);
        return Task<void>::CompletedTask();
    }
    bool Ran(const std::string& name) const { return std::find(ran.begin(), ran.end(), name) != ran.end(); }
    // A name that never ran gives ran.size(), an index behind that of every recorded step.
    size_t Index(const std::string& name) const { return static_cast<size_t>(std::find(ran.begin(), ran.end(), name) - ran.begin()); }

    // The lambdas hold a pointer to this script, so it must stay in place and outlive the boot.
    // Fields are read when a step runs, which lets a case change an answer after the steps were
    // built.
    BootSteps Steps() {
        BootSteps steps;
        steps.Milestone = [this](int32_t m) { milestones.push_back(m); };
        steps.InitializeLocalization = [this] { return Done("localization"); };
        steps.PreloadSceneAssets = [this] { return Done("scene"); };
        steps.PreloadDatabase = [this](BootProgress sub) {
            // The progress callback may be empty. When present it gets one report at half, which
            // the success case looks for in the overall bar.
            if (sub) sub(0.5f, "db half");
            return Done("database");
        };
        steps.LoadRequiredAssets = [this] { return Done("required"); };
        steps.StartOverlayPreloads = [this] { Step("overlays"); };
        steps.InitializeUserData = [this] { Step("userdata"); };
        steps.LoadSaveData = [this] { return Done("saves"); };
        steps.StartClient = [this] { Step("client"); };
        steps.CheckVersion = [this] {
            Step("check");
            // The index stops at the last answer: with four answers a fifth check reads index 3
            // again. The list must hold at least one answer, since size() - 1 wraps around on an
            // empty one.
            const CheckOutcome outcome = checks[std::min(static_cast<size_t>(checksMade), checks.size() - 1)];
            ++checksMade;
            // The 7 and the 3 return in the recorded names "tables 7" and "language 3", which
            // shows that each sync was given its own version.
            return Task<BootVersionAnswer>::FromResult(BootVersionAnswer{outcome, 7, 3, std::string("2027-01-01T00:00:00Z")});
        };
        steps.ShowVersionGate = [this](session::VersionGateKind kind, std::optional<std::string>) {
            popupsShown.push_back(kind);
            // The kind is already stored, so the first popup reads answer 0. With one scripted
            // answer, a second popup gets Unavailable.
            const size_t i = popupsShown.size() - 1;
            return Task<PopupOutcome>::FromResult(i < popups.size() ? popups[i] : PopupOutcome::Unavailable);
        };
        steps.IsOptionalUpdateSkipped = [this] { return optionalSkipped; };
        steps.SkipOptionalUpdate = [this] { Step("skip optional"); };
        steps.IsAuthenticated = [this] { return authenticated; };
        steps.Login = [this] {
            Step("login");
            return Task<BootLoginAnswer>::FromResult(login);
        };
        steps.Uid = [] { return std::string("4711"); };
        // Ignores the uid it is given; the case decides through accountChanged.
        steps.IsAccountChanged = [this](const std::string&) { return accountChanged; };
        steps.PurgeLocalAccountData = [this] { Step("purge"); };
        steps.RememberUid = [this](const std::string& uid) { Step("remember " + uid); };
        steps.RefreshAccount = [this] { return Done("refresh"); };
        steps.SyncTables = [this](int32_t version) {
            Step("tables " + std::to_string(version));
            return Task<BootSyncAnswer>::FromResult(tables);
        };
        steps.SyncLanguage = [this](int32_t version) { return Done("language " + std::to_string(version)); };
        steps.LoadProfile = [this] {
            Step("profile");
            return Task<BootSyncAnswer>::FromResult(profile);
        };
        steps.InitializeLedger = [this] { return Done("ledger"); };
        steps.WarmCampaigns = [this] { return Done("warm"); };
        steps.PrepareCampaign = [this] {
            Step("campaign");
            return Task<bool>::FromResult(campaign);
        };
        steps.OnReady = [this] { Step("ready"); };
        return steps;
    }
};

struct Report {
    float fraction;
    std::string message;
};

class GameBootstrapTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so tasks still held by the scheduler end while the
    // script and the reports they may use are alive.
    ~GameBootstrapTest() override { scheduler.Shutdown(); }

    // Fits boots whose steps all complete at once. A case that keeps a step waiting has to call
    // EnsureReadyAsync itself and hold the task.
    BootstrapResult Boot(GameBootstrap& boot) {
        Task<BootstrapResult> task = boot.EnsureReadyAsync([this](float f, const std::string& m) { reports.push_back({f, m}); });
        EXPECT_TRUE(task.IsCompleted());
        return task.Result();
    }

    log::LogCapture logs;
    platform::async::Scheduler scheduler;
    // Refers to the scheduler, so it is declared after it and destroyed before it.
    platform::async::CurrentSchedulerScope scope{scheduler};
    Script script;
    std::vector<Report> reports;
};

TEST_F(GameBootstrapTest, ASuccessfulBootRunsEveryStepInOrderAndReportsRisingProgress) {
    GameBootstrap boot(script.Steps());
    EXPECT_EQ(Boot(boot), BootstrapResult::Success);
    EXPECT_TRUE(boot.IsReady());
    EXPECT_TRUE(GameBootstrap::IsBootCompleted());
    // The whole list is compared, so an additional step fails as well. With an Ok check and an
    // unchanged account, neither "skip optional" nor "purge" may appear, while the uid is
    // remembered all the same.
    const std::vector<std::string> order{"localization", "scene",      "database", "required", "overlays", "userdata",
                                         "saves",        "client",     "check",    "login",    "remember 4711", "refresh",
                                         "tables 7",     "language 3", "profile",  "ledger",   "warm",     "campaign",
                                         "ready"};
    EXPECT_EQ(script.ran, order);
    const std::vector<int32_t> milestones{0, 100, 101, 102, 103, 200, 201, 300, 301, 400, 401, 500, 501, 502, 503, 600, 700, 701};
    EXPECT_EQ(script.milestones, milestones);
    // The database's own half maps into its share of the bar, with its message.
    bool sawDatabaseHalf = false;
    // The step reports 0.5 of its own work, which must arrive as 0.4 of the whole bar. The
    // tolerance allows for float rounding in that mapping.
    for (const Report& r : reports) sawDatabaseHalf |= (r.message == "db half" && std::abs(r.fraction - 0.4f) < 1e-6f);
    EXPECT_TRUE(sawDatabaseHalf);
    // Equal neighbours pass; the bar may stand still but not fall back.
    for (size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i].fraction, reports[i - 1].fraction) << reports[i].message;
    ASSERT_FALSE(reports.empty());
    EXPECT_FLOAT_EQ(reports.back().fraction, 1.0f);
    EXPECT_EQ(reports.back().message, "준비 완료");
}

struct FailureCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and work on
    // the script passed in.
    void (*arrange)(Script&);
    BootstrapResult result;
    // The block the boot keeps, which can differ from the one a step answered: the lost session
    // row answers Session and expects None.
    NetBlock block;
    const char* text;          // the last report
    // The boot's own label, not the recorded name: "save data" here goes with "saves" in the
    // script, and "version" with "check".
    const char* step;          // the step the log names
    const char* lastStepRun;   // nothing after it ran
    // Set in the two login rows; the other failures are expected to leave no code.
    std::optional<std::string> errorCode;
};

// A class of its own, so that the table's rows apply to the TEST_P below and the TEST_F cases on
// the base fixture run once.
class GameBootstrapFailureTest : public GameBootstrapTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(GameBootstrapFailureTest, EndsInItsResultWithTheFailureTextAtAFullBar) {
    const FailureCase& c = GetParam();
    c.arrange(script);
    GameBootstrap boot(script.Steps());
    EXPECT_EQ(Boot(boot), c.result);
    EXPECT_FALSE(boot.IsReady());
    EXPECT_EQ(boot.LastResult(), c.result);
    EXPECT_EQ(boot.LastBlock(), c.block);
    EXPECT_EQ(boot.LastErrorCode(), c.errorCode);
    EXPECT_EQ(boot.FailedStep(), c.step);
    ASSERT_FALSE(reports.empty());
    // A failed boot also ends at a full bar, so the message and the result tell it from a success.
    EXPECT_FLOAT_EQ(reports.back().fraction, 1.0f);
    EXPECT_EQ(reports.back().message, c.text);
    ASSERT_FALSE(script.ran.empty());
    EXPECT_EQ(script.ran.back(), c.lastStepRun);
    EXPECT_FALSE(script.Ran("ready"));
    // One error line names the result and the step.
    int named = 0;
    for (const auto& entry : logs.Entries()) {
        // The closing bracket is part of the search, so a longer label that begins with the same
        // word does not match. The step and the result must stand in the same entry.
        if (entry.Severity == log::Level::Error && entry.Message.find(std::string("(step ") + c.step + ")") != std::string::npos &&
            entry.Message.find(BootstrapResultName(c.result)) != std::string::npos) {
            ++named;
        }
    }
    EXPECT_EQ(named, 1);
}

// Maintenance gives VersionMaintenance from the version check, the tables and the profile alike,
// whereas a failure without a block takes the result of its step, SpecSyncFailed for the tables
// and PlayerDataSyncFailed for the profile. The first field becomes part of the test name, so it
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Steps, GameBootstrapFailureTest,
    ::testing::Values(
        FailureCase{"VersionCheckError", [](Script& s) { s.checks = {CheckOutcome::Error}; }, BootstrapResult::NetworkError,
                    NetBlock::None, "버전 확인 실패", "version", "check", std::nullopt},
        FailureCase{"ForceUpdateWithoutPopup", [](Script& s) { s.checks = {CheckOutcome::ForceUpdate}; },
                    BootstrapResult::VersionForceUpdate, NetBlock::None, "업데이트가 필요합니다", "version", "check", std::nullopt},
        FailureCase{"MaintenanceWithoutPopup", [](Script& s) { s.checks = {CheckOutcome::UnderMaintenance}; },
                    BootstrapResult::VersionMaintenance, NetBlock::Maintenance, "점검 중입니다", "version", "check", std::nullopt},
        FailureCase{"LoginLostSession",
                    [](Script& s) { s.login = {false, NetBlock::Session, 0, std::string("SESSION_INVALID")}; },
                    BootstrapResult::AuthFailed, NetBlock::None, "로그인 실패", "login", "login", std::string("SESSION_INVALID")},
        FailureCase{"LoginBanned", [](Script& s) { s.login = {false, NetBlock::Banned, 0, std::string("BANNED")}; },
                    BootstrapResult::Banned, NetBlock::Banned, "접속할 수 없습니다", "login", "login", std::string("BANNED")},
        FailureCase{"TablesInactivePending", [](Script& s) { s.tables = {false, NetBlock::InactivePending}; },
                    BootstrapResult::InactivePending, NetBlock::InactivePending, "접속할 수 없습니다", "tables", "tables 7",
                    std::nullopt},
        FailureCase{"TablesSuperseded", [](Script& s) { s.tables = {false, NetBlock::Superseded}; }, BootstrapResult::Superseded,
                    NetBlock::Superseded, "접속할 수 없습니다", "tables", "tables 7", std::nullopt},
        FailureCase{"TablesUnderMaintenance", [](Script& s) { s.tables = {false, NetBlock::Maintenance}; },
                    BootstrapResult::VersionMaintenance, NetBlock::Maintenance, "점검 중입니다", "tables", "tables 7", std::nullopt},
        FailureCase{"TablesFailed", [](Script& s) { s.tables = {false, NetBlock::None}; }, BootstrapResult::SpecSyncFailed,
                    NetBlock::None, "게임 데이터 로드 실패", "tables", "tables 7", std::nullopt},
        FailureCase{"ProfileUnderMaintenance", [](Script& s) { s.profile = {false, NetBlock::Maintenance}; },
                    BootstrapResult::VersionMaintenance, NetBlock::Maintenance, "점검 중입니다", "profile", "profile", std::nullopt},
        FailureCase{"ProfileFailed", [](Script& s) { s.profile = {false, NetBlock::None}; }, BootstrapResult::PlayerDataSyncFailed,
                    NetBlock::None, "유저 데이터 동기화 실패", "profile", "profile", std::nullopt},
        FailureCase{"ProfileClockSkew", [](Script& s) { s.profile = {false, NetBlock::ClockSkew}; }, BootstrapResult::ClockSkew,
                    NetBlock::ClockSkew, "접속할 수 없습니다", "profile", "profile", std::nullopt},
        FailureCase{"NoCampaign", [](Script& s) { s.campaign = false; }, BootstrapResult::GenericError, NetBlock::None,
                    "캠페인 진입 실패", "campaign", "campaign", std::nullopt},
        FailureCase{"SaveStepThrows", [](Script& s) { s.throwIn = "saves"; }, BootstrapResult::GenericError, NetBlock::None,
                    "초기화 중 오류 발생", "save data", "saves", std::nullopt}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(GameBootstrapTest, MaintenanceRetriedThreeTimesChecksFourTimesAndGoesOnOnceItEnds) {
    script.checks = {CheckOutcome::UnderMaintenance, CheckOutcome::UnderMaintenance, CheckOutcome::UnderMaintenance, CheckOutcome::Ok};
    // Each popup leads to another check, the one answered Later included: three popups between
    // four checks, the last of which is Ok.
    script.popups = {PopupOutcome::Retry, PopupOutcome::Retry, PopupOutcome::Later};
    GameBootstrap boot(script.Steps());
    EXPECT_EQ(Boot(boot), BootstrapResult::Success);
    EXPECT_EQ(script.checksMade, 4);
    EXPECT_EQ(script.popupsShown.size(), 3u);
    // The maintenance block met on the way must not remain after the boot has succeeded.
    EXPECT_EQ(boot.LastBlock(), NetBlock::None);
}

TEST_F(GameBootstrapTest, AnOptionalUpdateIsOfferedOnceAndLaterRemembersTheSkip) {
    script.checks = {CheckOutcome::OptionalUpdate};
    script.popups = {PopupOutcome::Later};
    GameBootstrap first(script.Steps());
    EXPECT_EQ(Boot(first), BootstrapResult::Success);
    EXPECT_EQ(script.popupsShown, std::vector<session::VersionGateKind>{session::VersionGateKind::OptionalUpdate});
    EXPECT_TRUE(script.Ran("skip optional"));

    // Needs a script and a boot of its own, because the first boot is ready and would answer
    // without running its steps.
    Script skipped;
    skipped.checks = {CheckOutcome::OptionalUpdate};
    skipped.optionalSkipped = true;
    GameBootstrap second(skipped.Steps());
    EXPECT_EQ(second.EnsureReadyAsync({}).Result(), BootstrapResult::Success);
    EXPECT_TRUE(skipped.popupsShown.empty());
}

TEST_F(GameBootstrapTest, AnAuthenticatedPlayerIsNotLoggedInAgainAndAnAccountChangePurgesBeforeTheTables) {
    script.authenticated = true;
    script.accountChanged = true;
    GameBootstrap boot(script.Steps());
    EXPECT_EQ(Boot(boot), BootstrapResult::Success);
    EXPECT_FALSE(script.Ran("login"));
    // Stops here if the purge never ran, as the order checks below mean nothing without it.
    ASSERT_TRUE(script.Ran("purge"));
    EXPECT_LT(script.Index("purge"), script.Index("remember 4711"));
    EXPECT_LT(script.Index("remember 4711"), script.Index("tables 7"));
    // The milestone is still sent although the login itself is left out.
    EXPECT_NE(std::find(script.milestones.begin(), script.milestones.end(), 400), script.milestones.end());
}

TEST_F(GameBootstrapTest, CallersShareOneRunAndOnlyTheFirstGetsProgress) {
    // Holds the profile step open, which keeps the boot unfinished while the second caller joins.
    // The step shares ownership, so the source lives as long as the boot may call it.
    auto release = std::make_shared<platform::async::CompletionSource<BootSyncAnswer>>();
    BootSteps steps = script.Steps();
    int profileLoads = 0;
    steps.LoadProfile = [release, &profileLoads] {
        ++profileLoads;
        return release->Task();
    };
    GameBootstrap boot(std::move(steps));
    int secondReports = 0;
    // Runs the earlier steps inside this call and returns once the profile load is waiting.
    Task<BootstrapResult> first = boot.EnsureReadyAsync([this](float f, const std::string& m) { reports.push_back({f, m}); });
    Task<BootstrapResult> second = boot.EnsureReadyAsync([&secondReports](float, const std::string&) { ++secondReports; });
    EXPECT_FALSE(first.IsCompleted());
    EXPECT_FALSE(second.IsCompleted());
    // Both callers are expected to be finished when this returns, with no turn of the scheduler in
    // between.
    release->TrySetResult(BootSyncAnswer{false, NetBlock::None});
    ASSERT_TRUE(first.IsCompleted());
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_EQ(first.Result(), BootstrapResult::PlayerDataSyncFailed);
    EXPECT_EQ(second.Result(), BootstrapResult::PlayerDataSyncFailed);
    EXPECT_EQ(profileLoads, 1);
    // The second caller's callback is dropped, not added to the first one's.
    EXPECT_EQ(secondReports, 0);
    EXPECT_FALSE(reports.empty());

    // The failure stays until a reboot resets the boot; then a new run starts.
    EXPECT_EQ(boot.EnsureReadyAsync({}).Result(), BootstrapResult::PlayerDataSyncFailed);
    EXPECT_EQ(profileLoads, 1);
    // Called on the class, yet it resets this existing boot: LastResult goes back to Success,
    // which here means no failure is stored and not that a boot succeeded, as IsReady shows.
    GameBootstrap::ResetForReboot();
    EXPECT_EQ(boot.LastResult(), BootstrapResult::Success);
    EXPECT_FALSE(boot.IsReady());
    // The replaced step returns the task of the same source, already completed with a failure, so
    // the new run ends at once with the same result.
    Task<BootstrapResult> again = boot.EnsureReadyAsync({});
    EXPECT_EQ(profileLoads, 2);
    ASSERT_TRUE(again.IsCompleted());
    EXPECT_EQ(again.Result(), BootstrapResult::PlayerDataSyncFailed);
}

TEST_F(GameBootstrapTest, ABootThatIsReadyAnswersAtOnceWithoutRunningAgain) {
    GameBootstrap boot(script.Steps());
    EXPECT_EQ(Boot(boot), BootstrapResult::Success);
    // The script keeps its entries between calls, so an unchanged count proves that no recorded
    // step ran again.
    const size_t steps = script.ran.size();
    EXPECT_EQ(boot.EnsureReadyAsync({}).Result(), BootstrapResult::Success);
    EXPECT_EQ(script.ran.size(), steps);
}

TEST_F(GameBootstrapTest, ALanguageSyncFailureOnlyWarnsAndTheBootGoesOnWithTheTextsItHas) {
    script.throwIn = "language 3";
    GameBootstrap boot(script.Steps());
    EXPECT_EQ(Boot(boot), BootstrapResult::Success);
    // The profile comes after the language sync, so its entry shows that the boot went past the
    // failure.
    EXPECT_TRUE(script.Ran("profile"));
    // The warning carries the exception's own text at its end, and it must be logged exactly once.
    EXPECT_EQ(logs.Count(log::Level::Warning, "언어 동기화 실패, 캐시/빌트인 번역 사용: disk on fire"), 1);
}

TEST_F(GameBootstrapTest, ALocalizationFailureOnlyWarns) {
    script.throwIn = "localization";
    GameBootstrap boot(script.Steps());
    EXPECT_EQ(Boot(boot), BootstrapResult::Success);
    bool warned = false;
    // The && binds tighter than |=, so one entry must have both the warning level and the
    // exception text.
    for (const auto& entry : logs.Entries()) warned |= entry.Severity == log::Level::Warning && entry.Message.find("disk on fire") != std::string::npos;
    EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace cb::app
