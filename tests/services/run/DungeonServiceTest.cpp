// Dungeon runs: campaign and lobby entries with their checks and entry cost, chapter advances,
// the campaign settlement with its rewards, analytics and pending result, and the entry counts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "player/user/UserCampaignData.h"
#include "player/user/UserCurrencyData.h"
#include "player/user/UserDungeonData.h"
#include "player/user/UserDungeonProgressData.h"
#include "player/user/UserLobbyDungeonData.h"
#include "services/run/DungeonService.h"
#include "tests/fixtures/services/CountingHost.h"
#include "tests/fixtures/services/RecordingPorts.h"
#include "tests/fixtures/services/RunTablesFixture.h"

namespace cb::services {
namespace {

using player::DungeonEntryConfig;
using testing::Await;
using testing::ExpectError;

class DungeonServiceTest : public testing::RunTablesTest {
protected:
    void SetUp() override {
        RunTablesTest::SetUp();
        service.emplace(host, signals, DungeonServiceRecords{dungeon, progress, campaign, lobby}, ledger, database,
                        Rewards(), alram);
        currency.Internal_SetCurrency(Lookup().CurrencyObject("Stamina").get(), 7);
    }
    int32_t Stamina() { return currency.GetCurrencyCount(Lookup().CurrencyObject("Stamina").get()); }
    EnterRunResponse EnterCampaign(const std::string& code, bool charge) {
        return Await(service->EnterRun({RunSourceKind::Campaign, code, charge}));
    }

    testing::CountingHost host;
    testing::RecordingRunSignals signals;
    testing::RecordingAlram alram;
    testing::EventKeys events;
    testing::EntryConfigDatabase database;
    player::UserDungeonData dungeon;
    player::UserDungeonProgressData progress;
    player::UserCampaignData campaign;
    player::UserLobbyDungeonData lobby;
    player::UserCurrencyData currency;
    testing::RecordLedger ledger{currency};
    std::optional<DungeonService> service;
};

TEST_F(DungeonServiceTest, CampaignEntryRefusalsChangeNothing) {
    struct Case {
        const char* Code;
        bool Refuse;
        const char* Error;
        const char* Message;
    } cases[] = {
        {"Nope", false, "NOT_FOUND", "Campaign not found: Nope"},
        {"C2", false, "INVALID_REQUEST", "캠페인 미해금"},  // C1 (order 1) is not completed
        {"C1", true, "INSUFFICIENT_CURRENCY", "스태미너 부족"},
    };
    for (const auto& c : cases) {
        ledger.Refuse = c.Refuse;
        ExpectError(EnterCampaign(c.Code, true), c.Error, c.Message, c.Code);
    }
    for (const char* done : {"C1", "C2", "C3"}) campaign.Internal_Complete(done);  // Ghost (order 4) is unlocked: it fails on its chapters
    log::LogCapture capture;
    ExpectError(EnterCampaign("Ghost", true), "NOT_FOUND", "Campaign 'Ghost'의 첫 챕터 던전 SO가 없습니다", "Ghost");
    EXPECT_EQ(capture.Count(log::Level::Error, "[EnterRun] firstChapter null: CampaignCode='Ghost'"), 1);
    EXPECT_EQ(capture.Count(log::Level::Error, "ChapterCount=1. "), 1);

    EXPECT_TRUE(progress.Data().GraphCodes.empty());
    EXPECT_FALSE(progress.IsDirty());
    EXPECT_EQ(host.Saves, 0);
    EXPECT_EQ(Stamina(), 7);
    // Only the refused spend reached the ledger: every other check comes before the cost.
    EXPECT_EQ(ledger.Calls, (std::vector<std::string>{"Use Stamina 5 chapter_start 1"}));
}

TEST_F(DungeonServiceTest, EntryCostIsSpentOnlyForACurrencyCostWhenCharged) {
    using Type = DungeonEntryConfig::CurrencyType;
    struct Case {
        const char* Name;
        bool Charge;
        std::optional<DungeonEntryConfig> Config;
        int32_t StaminaLeft;
    } cases[] = {
        {"charged", true, DungeonEntryConfig{}, 2},
        {"not charged", false, DungeonEntryConfig{}, 7},
        {"no config", true, std::nullopt, 7},
        {"free", true, DungeonEntryConfig{Type::Free, "Stamina", 5}, 7},
        {"ad", true, DungeonEntryConfig{Type::Ad, "Stamina", 5}, 7},
        {"zero", true, DungeonEntryConfig{Type::Currency, "Stamina", 0}, 7},
        {"unknown currency", true, DungeonEntryConfig{Type::Currency, "Mana", 5}, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        currency.Internal_SetCurrency(Lookup().CurrencyObject("Stamina").get(), 7);
        database.Entry = c.Config;
        progress.Internal_SaveBlob("old");
        progress.Internal_SetPendingResult(true, nullptr, "old");
        ++signals.Tick;
        const auto entered = EnterCampaign("C1", c.Charge);
        ASSERT_TRUE(entered.Success);
        EXPECT_EQ(Stamina(), c.StaminaLeft);
        EXPECT_EQ(entered.Seed, signals.Tick);
        EXPECT_EQ(entered.CurrentFloor, 0);
        const auto& run = progress.Data();
        EXPECT_EQ(run.GraphCodes, (std::vector<std::string>{"D1", "D2"}));
        EXPECT_EQ(run.SourceKind, RunSourceKind::Campaign);
        EXPECT_EQ(run.SourceCode, "C1");
        EXPECT_EQ(run.Seed, signals.Tick);
        EXPECT_TRUE(run.SaveBlob.empty());
        EXPECT_FALSE(run.AwaitingResult);
    }
    EXPECT_EQ(host.Saves, 7);
}

TEST_F(DungeonServiceTest, CampaignUnlockFollowsTheOrder) {
    EXPECT_TRUE(EnterCampaign("C0", false).Success);  // order 0 is not checked
    EXPECT_TRUE(EnterCampaign("C1", false).Success);
    EXPECT_FALSE(EnterCampaign("C2", false).Success);  // order 2 needs order 1 completed
    campaign.Internal_Complete("C1");
    EXPECT_TRUE(EnterCampaign("C2", false).Success);
    EXPECT_FALSE(EnterCampaign("C3", false).Success);
    campaign.Internal_Complete("C2");
    EXPECT_TRUE(EnterCampaign("C3", false).Success);
    EXPECT_EQ(progress.Data().GraphCodes, (std::vector<std::string>{"D4"}));
}

TEST_F(DungeonServiceTest, LobbyEntryChecksTheFloorAndAnnouncesTheEntry) {
    struct Case {
        const char* Code;
        const char* Error;
        const char* Message;
    } cases[] = {
        {"Nope", "NOT_FOUND", "LobbyDungeon not found: Nope"},
        {"Bare", "INVALID_REQUEST", "최대 층 도달"},
        {"Top", "INVALID_REQUEST", "일일던전 'Top' 층 1 그래프 코드 없음(시트 DungeonCode 확인)"},
    };
    for (const auto& c : cases) {
        ExpectError(Await(service->EnterRun({RunSourceKind::Lobby, c.Code, true})), c.Error, c.Message, c.Code);
    }
    EXPECT_TRUE(events.Keys.empty());
    EXPECT_EQ(host.Saves, 0);

    lobby.Internal_AdvanceFloor("Tower");
    const auto entered = Await(service->EnterRun({RunSourceKind::Lobby, "Tower", true}));
    ASSERT_TRUE(entered.Success);
    EXPECT_EQ(entered.CurrentFloor, 2);
    EXPECT_EQ(entered.Seed, 0);
    EXPECT_EQ(progress.Data().GraphCodes, (std::vector<std::string>{"T2"}));
    EXPECT_EQ(progress.Data().SourceKind, RunSourceKind::Lobby);
    EXPECT_EQ(progress.Data().Seed, signals.Tick);
    EXPECT_EQ(lobby.ActiveCode(), "Tower");
    EXPECT_TRUE(ledger.Calls.empty());  // the ticket is paid by the lobby dungeon service
    EXPECT_EQ(signals.Events, (std::vector<std::string>{"EnterDungeon Tower"}));
    EXPECT_EQ(events.Keys, (std::vector<std::string>{"Dungeon.Enter.Tower 1"}));

    lobby.Internal_AdvanceFloor("Tower");
    ExpectError(Await(service->EnterRun({RunSourceKind::Lobby, "Tower", true})), "INVALID_REQUEST", "최대 층 도달",
                "cleared");
}

TEST_F(DungeonServiceTest, AdvanceGraphMovesACampaignRunOnOneChapter) {
    ExpectError(Await(service->AdvanceGraph({"blob"})), "INVALID_REQUEST", "다음 그래프 없음 (index=0, total=0)",
                "no run");
    ASSERT_TRUE(EnterCampaign("C1", false).Success);
    const auto moved = Await(service->AdvanceGraph({"blob"}));
    ASSERT_TRUE(moved.Success);
    EXPECT_EQ(progress.Data().GraphIndex, 1);
    EXPECT_EQ(progress.Data().SaveBlob, "blob");
    EXPECT_EQ(dungeon.GetHighestStage("D1"), 1);
    EXPECT_EQ(campaign.GetHighestRow("C1", 0), 1);
    EXPECT_EQ(campaign.GetHighestChapter("C1"), 1);
    EXPECT_EQ(signals.Events, (std::vector<std::string>{"ReportCampaign"}));
    ExpectError(Await(service->AdvanceGraph({"later"})), "INVALID_REQUEST", "다음 그래프 없음 (index=1, total=2)",
                "last chapter");
    EXPECT_EQ(progress.Data().SaveBlob, "blob");

    // A lobby run has one graph and marks no campaign.
    ASSERT_TRUE(Await(service->EnterRun({RunSourceKind::Lobby, "Tower", false})).Success);
    ExpectError(Await(service->AdvanceGraph({"x"})), "INVALID_REQUEST", "다음 그래프 없음 (index=0, total=1)",
                "lobby");
}

TEST_F(DungeonServiceTest, CampaignCompleteSettlesEachOutcome) {
    struct Case {
        const char* Name;
        bool Success;
        bool Quit;
        bool NewClear;
        std::string Detail;
        const char* Alarm;
        std::vector<std::string> Signals;
        std::vector<std::string> Grants;
        std::vector<std::string> Keys;
        int32_t HighestChapter;
    } cases[] = {
        // 6 of the 7 floors of C1 reached: 86 of its 100 coins.
        {"give up", false, true, false, "1;give_up", "CampaignResult C1 2", {"ReportCampaign"},
         {"Apply Coin 86 reward_chapter 1;give_up"}, {}, 1},
        {"clear",
         true,
         false,
         true,
         "1;clear",
         "CampaignResult C1 1",
         {"ClearStage C1:3", "FirstClear 1", "TUTORIAL_PASS Ch1_Clear 0", "ReportCampaign"},
         {"Apply Coin 100 reward_chapter 1;clear", "Apply Gem 4 reward_chapter 1;clear"},
         {"Card.Use 6", "Enemy.Kill 2", "Campaign.Clear 1"},
         2},
        {"clear again",
         true,
         false,
         false,
         "1;clear",
         "CampaignResult C1 1",
         {"ClearStage C1:3", "TUTORIAL_PASS Ch1_Clear 0", "ReportCampaign"},
         {"Apply Coin 100 reward_chapter 1;clear", "Apply Gem 4 reward_chapter 1;clear"},
         {"Card.Use 6", "Enemy.Kill 2", "Campaign.Clear 1"},
         2},
        {"clear and quit", true, true, false, "1;clear", "CampaignResult C1 1",
         {"ClearStage C1:3", "TUTORIAL_PASS Ch1_Clear 0", "ReportCampaign"},
         {"Apply Coin 100 reward_chapter 1;clear"}, {"Card.Use 6", "Enemy.Kill 2", "Campaign.Clear 1"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ledger.Calls.clear();
        signals.Events.clear();
        signals.DungeonRewards.clear();
        events.Keys.clear();
        alram.Records.clear();
        CampaignCompleteRequest request;
        request.CampaignCode = "C1";
        request.IsSuccess = c.Success;
        request.IsQuit = c.Quit;
        request.LastChapterIndex = 1;
        request.LastChapterDungeonCode = "D2";
        request.LastReachedStage = 3;
        request.CardUseCount = 6;
        request.EnemyKillCount = 2;
        request.InGameEarnedCurrency = std::vector<CurrencyValuePair>{{"Gem", 4}, {"Mana", 9}, {"", 3}, {"Coin", 0}};
        const auto done = Await(service->CampaignComplete(request));
        ASSERT_TRUE(done.Success);
        EXPECT_EQ(done.IsNewClear, c.NewClear);
        EXPECT_EQ(ledger.Calls, c.Grants);
        EXPECT_EQ(signals.Events, c.Signals);
        EXPECT_EQ(events.Keys, c.Keys);
        EXPECT_EQ(alram.Records, (std::vector<std::string>{c.Alarm}));
        EXPECT_EQ(campaign.GetHighestChapter("C1"), c.HighestChapter);
        EXPECT_EQ(campaign.GetHighestRow("C1", 1), 3);
        EXPECT_TRUE(dungeon.HasPlayed());
        const auto& run = progress.Data();
        EXPECT_TRUE(run.AwaitingResult);
        EXPECT_EQ(run.ResultIsSuccess, c.Success);
        EXPECT_EQ(run.ResultAtDetail, c.Detail);
        EXPECT_EQ(run.ResultRewards.size(), c.Grants.size());
        ASSERT_TRUE(done.Rewards);
        EXPECT_EQ(done.Rewards->size(), c.Grants.size());
        EXPECT_EQ(signals.DungeonRewards.size(), c.Grants.size());
    }
    // The given-up run raised its dungeon's stage to the one reached; the clears keep it.
    EXPECT_EQ(dungeon.GetHighestStage("D2"), 3);
    CampaignCompleteRequest failed;
    failed.CampaignCode = "C1";
    failed.LastChapterIndex = 0;
    failed.LastChapterDungeonCode = "D2";
    failed.LastReachedStage = 4;
    ASSERT_TRUE(Await(service->CampaignComplete(failed)).Success);
    EXPECT_EQ(dungeon.GetHighestStage("D2"), 4);
    EXPECT_EQ(progress.Data().ResultAtDetail, "1;fail");
    EXPECT_EQ(alram.Records.back(), "CampaignResult C1 0");
}

TEST_F(DungeonServiceTest, ARefusedSettlementGrantLeavesAnEmptyResult) {
    ledger.Refuse = true;
    CampaignCompleteRequest request;
    request.CampaignCode = "C1";
    request.IsSuccess = true;
    log::LogCapture capture;
    const auto done = Await(service->CampaignComplete(request));
    ASSERT_TRUE(done.Success);
    ASSERT_TRUE(done.Rewards);
    EXPECT_TRUE(done.Rewards->empty());
    EXPECT_EQ(capture.Count(log::Level::Error, "캠페인 정산 보상 적립 실패 — campaign=C1, items=1"), 1);
    EXPECT_TRUE(signals.DungeonRewards.empty());
    EXPECT_TRUE(progress.Data().AwaitingResult);
    EXPECT_TRUE(progress.Data().ResultRewards.empty());
    EXPECT_EQ(currency.GetCurrencyCount(Lookup().CurrencyObject("Coin").get()), 0);

    // Nothing to grant: no ledger call at all.
    ledger.Calls.clear();
    CampaignCompleteRequest unknown;
    unknown.CampaignCode = "C9";
    EXPECT_TRUE(Await(service->CampaignComplete(unknown)).Success);
    EXPECT_TRUE(ledger.Calls.empty());
    EXPECT_EQ(progress.Data().ResultAtDetail, "0;fail");
}

TEST_F(DungeonServiceTest, EntryCountsByDayAndWeekAndThePrologueFlag) {
    SetNow(profile::testing::At(2026, 3, 2, 10));  // a Monday
    EXPECT_TRUE(Await(service->RecordEntry({"D1"})).Success);
    EXPECT_TRUE(Await(service->RecordEntry({""})).Success);
    SetNow(profile::testing::At(2026, 3, 4, 10));
    Await(service->RecordEntry({"D1"}));
    auto info = Await(service->GetDungeonInfo({"D1"}));
    EXPECT_EQ(info.TodayEntryCount, 1);
    EXPECT_EQ(info.WeekEntryCount, 2);
    Await(service->Undo({"D1"}));
    Await(service->Undo({"Never"}));
    SetNow(profile::testing::At(2026, 3, 5, 10));
    info = Await(service->GetDungeonInfo({"D1"}));
    EXPECT_EQ(info.TodayEntryCount, 0);
    EXPECT_EQ(info.WeekEntryCount, 1);
    EXPECT_EQ(dungeon.GetTotalEntryCount("D1"), 1);
    EXPECT_EQ(host.Saves, 5);

    EXPECT_TRUE(Await(service->MarkPrologueSeen({})).Success);
    EXPECT_TRUE(dungeon.PrologueSeen());
    EXPECT_EQ(host.Saves, 5);  // the flag goes with the next save
    EXPECT_EQ(host.Yields, 8);
}

}  // namespace
}  // namespace cb::services
