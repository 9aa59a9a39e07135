// A run that settles with the run services: a campaign's chapter advances and completion, a
// lobby floor's clear or failure, and a result shown again without being settled twice.

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "domain/dungeon/Campaign.h"
#include "domain/dungeon/IDungeonSource.h"
#include "domain/dungeon/MapNode.h"
#include "platform/base/Log.h"
#include "run/controller/GameSequenceSteps.h"
#include "run/controller/RunController.h"
#include "run/data/GameUserData.h"
#include "run/data/GameUserRuntime.h"
#include "run/rooms/RunSeams.h"
#include "services/contracts/RunServices.h"
#include "tests/fixtures/HeadlessRunWorld.h"

namespace cb::run {
namespace {

using platform::async::Task;

// Resolves just one code, "Chapter_02", and answers null for any other, so the campaigns built in
// these tests can name no other chapter. Each lookup hands out the same shared dungeon, which lets
// a campaign list the code twice and play it as two chapters.
class SettlementChapters final : public domain::IDungeonSource {
public:
    explicit SettlementChapters(std::shared_ptr<const domain::DungeonData> dungeon) : dungeon_(std::move(dungeon)) {}
    std::shared_ptr<const domain::DungeonData> Dungeon(std::string_view code) override { return code == "Chapter_02" ? dungeon_ : nullptr; }

private:
    std::shared_ptr<const domain::DungeonData> dungeon_;
};

// Builds a reward list of one currency item. The amounts differ by source, 77 for a campaign
// completion, 40 for a floor clear, 5 for a floor failure and 12 for a stored result, so the
// amount shown tells a test where the rewards came from.
std::vector<text::ObtainableItem> Currency(const char* code, int32_t amount) {
    return {text::ObtainableItem(text::CurrencyObtain(code, amount))};
}

// Answers with the responses it is given and keeps every request, with the save text the run's
// store held when an advance came in.
class RecordingDungeon final : public services::IDungeonService {
public:
    explicit RecordingDungeon(const IRunSaveStore& saves) : saves_(saves) {}
    Task<services::GetDungeonInfoResponse> GetDungeonInfo(services::GetDungeonInfoRequest) override { co_return {}; }
    Task<services::DungeonRecordEntryResponse> RecordEntry(services::DungeonRecordEntryRequest) override { co_return {}; }
    Task<services::DungeonUndoResponse> Undo(services::DungeonUndoRequest) override { co_return {}; }
    Task<services::EnterRunResponse> EnterRun(services::EnterRunRequest) override { co_return {}; }
    // The store is read at the moment the request arrives, since a later save or delete would hide
    // what the run had stored by then. An empty store is noted as "", which keeps storedAtAdvance
    // in step with advances, index for index.
    Task<services::AdvanceGraphResponse> AdvanceGraph(services::AdvanceGraphRequest request) override {
        advances.push_back(request);
        storedAtAdvance.push_back(saves_.Load().value_or(""));
        co_return advanceAnswer;
    }
    Task<services::CampaignCompleteResponse> CampaignComplete(services::CampaignCompleteRequest request) override {
        completions.push_back(request);
        co_return completeAnswer;
    }
    Task<services::MarkPrologueSeenResponse> MarkPrologueSeen(services::MarkPrologueSeenRequest) override { co_return {}; }

    std::vector<services::AdvanceGraphRequest> advances;
    std::vector<std::string> storedAtAdvance;
    std::vector<services::CampaignCompleteRequest> completions;
    // Both answers are copied out when a call is handled, so a test has to set them before the run
    // gets that far.
    services::AdvanceGraphResponse advanceAnswer;
    services::CampaignCompleteResponse completeAnswer;

private:
    // Held by reference: the store belongs to the fixture's base, which is built before this
    // object and destroyed after it.
    const IRunSaveStore& saves_;
};

class RecordingLobbyDungeon final : public services::ILobbyDungeonService {
public:
    Task<services::LobbyDungeonGetInfoResponse> GetInfo(services::LobbyDungeonGetInfoRequest) override { co_return {}; }
    Task<services::LobbyDungeonBeginStageResponse> BeginStage(services::LobbyDungeonBeginStageRequest) override { co_return {}; }
    Task<services::LobbyDungeonBeginFloorResponse> BeginFloor(services::LobbyDungeonBeginFloorRequest) override { co_return {}; }
    // The code is noted before the failure is decided, so a test can wait for the call to arrive
    // even when it fails. The error travels inside the returned task and surfaces where that task
    // is awaited, not at the call itself.
    Task<services::LobbyDungeonClearFloorResponse> ClearFloor(services::LobbyDungeonClearFloorRequest request) override {
        clears.push_back(request.DungeonCode);
        if (throwOnClear) return Task<services::LobbyDungeonClearFloorResponse>::FromException(std::make_exception_ptr(std::runtime_error("link lost")));
        return Task<services::LobbyDungeonClearFloorResponse>::FromResult(clearAnswer);
    }
    Task<services::LobbyDungeonFailFloorResponse> FailFloor(services::LobbyDungeonFailFloorRequest request) override {
        fails.push_back(request.DungeonCode);
        co_return failAnswer;
    }
    Task<services::LobbyDungeonSweepFloorResponse> SweepFloor(services::LobbyDungeonSweepFloorRequest) override { co_return {}; }
    Task<services::LobbyDungeonAbandonResponse> Abandon(services::LobbyDungeonAbandonRequest) override { co_return {}; }

    std::vector<std::string> clears;
    std::vector<std::string> fails;
    bool throwOnClear = false;
    services::LobbyDungeonClearFloorResponse clearAnswer;
    services::LobbyDungeonFailFloorResponse failAnswer;
};

// Records the result and whether the run's save was still kept when it was shown.
class SaveAwarePresenter final : public IResultPresenter {
public:
    explicit SaveAwarePresenter(IRunSaveStore& saves) : saves_(saves) {}
    // Reads the store before it adds the result, so a test that waits for a result finds
    // savedWhenShown already set for it.
    Task<void> PresentAsync(RunResult result, platform::async::CancellationToken) override {
        savedWhenShown = saves_.Load().has_value();
        results.push_back(std::move(result));
        co_return;
    }
    std::vector<RunResult> results;
    // Starts as false, the same value as for a deleted save, so it means something only once
    // results holds an entry. The tests check the number of results first.
    bool savedWhenShown = false;

private:
    IRunSaveStore& saves_;
};

// Supplies the world the runs play in (clock, store, dungeon, card lookup) through its base, and
// the recording services and presenter as members. The base is built first, so the member
// initializers can already use its dungeon and saves.
class RunSettlementTest : public ::testing::Test, protected test::HeadlessRunWorld {
protected:
    // Every settling call succeeds by default, each with its own rewards where it grants any. A
    // test that wants a refusal or an error changes the answer before it begins the run.
    RunSettlementTest() {
        roomLimit = 0;
        dungeonService.completeAnswer.Success = true;
        dungeonService.completeAnswer.Rewards = Currency("Dia", 77);
        dungeonService.advanceAnswer.Success = true;
        lobbyService.clearAnswer.Success = true;
        lobbyService.clearAnswer.Rewards = Currency("Gold", 40);
        lobbyService.failAnswer.Success = true;
        lobbyService.failAnswer.Rewards = Currency("Gold", 5);
    }

    // Decides the outcome of the fights: both card sets are alike except for the damage, 1000000
    // to win and 0 so that no enemy can be killed. It is called before a controller is built.
    void UseKillingCards(bool kill) {
        lookup.Build(tables::SpecTables::Build(test::StrikeCardRows(
            10, kill ? R"([{"$type": "CardBhApplyDamage", "damageValue": 1000000}])" : R"([{"$type": "CardBhApplyDamage", "damageValue": 0}])")));
    }

    // Takes the chapter codes as one comma-separated text and resolves them through chapters.
    // "Chapter_02, Chapter_02" gives two chapters, so a won run advances once and then completes.
    std::shared_ptr<const domain::Campaign> MakeCampaign(const std::string& codes) {
        tables::CampaignRow row{};
        row.Id = 1;
        row.CampaignCodeName = "Camp";
        row.DungeonCodes = codes;
        return std::make_shared<const domain::Campaign>(domain::Campaign::FromSpec(row, &chapters));
    }

    // Binds the fixture's recorders by pointer, so the controller must not outlive the fixture.
    // The lobby code is moved into the lambda, which answers the same text however often it is
    // asked. An empty code stands for no active lobby floor.
    RunControllerServices Bound(std::string activeCode = std::string()) {
        RunControllerServices services = Services(7, std::make_pair(1234, 5678));
        services.Results = &presenter;
        services.Dungeon = &dungeonService;
        services.LobbyDungeon = &lobbyService;
        services.ActiveLobbyDungeonCode = [code = std::move(activeCode)] { return code; };
        return services;
    }

    // Waits for both the end of the run and a shown result, as either alone could be seen before
    // the other. Results left from an earlier run would satisfy the second half at once, so a test
    // that plays several runs clears them first. Returns false when the limit is reached.
    bool PlayToEnd(RunController& controller) {
        controller.Begin();
        return clock.RunUntil([&] { return controller.Ended() && !presenter.results.empty(); }, 2000000);
    }

    SettlementChapters chapters{dungeon};
    RecordingDungeon dungeonService{saves};
    RecordingLobbyDungeon lobbyService;
    SaveAwarePresenter presenter{saves};
};

// Plays a won campaign of two chapters and a lost one of a single chapter. Winning the first
// chapter leads to AdvanceGraph, and winning the last or losing leads to exactly one
// CampaignComplete, whose figures are compared with the controller's own field and run data.
TEST_F(RunSettlementTest, ACampaignRunReportsEachAdvanceWithItsSaveAndSettlesItsEndWithTheRunsFigures) {
    struct Case {
        const char* codes;
        bool wins;
        // Also the expected index of the last chapter, counted from 0: two chapters won make one
        // advance and end at index 1, while a loss in the first makes none and ends at 0.
        int32_t advances;
    };
    for (const Case& c : {Case{"Chapter_02, Chapter_02", true, 1}, Case{"Chapter_02", false, 0}}) {
        SCOPED_TRACE(c.codes);
        UseKillingCards(c.wins);
        // The recorders live as long as the fixture, so without these clears the second case would
        // also count the calls and results of the first.
        dungeonService.advances.clear();
        dungeonService.storedAtAdvance.clear();
        dungeonService.completions.clear();
        presenter.results.clear();
        // A lobby code is bound on purpose: the campaign run must still leave the lobby service
        // alone, which the last checks of the loop confirm.
        RunController controller(Bound("Tower_A"));
        RunStart start;
        start.Campaign = MakeCampaign(c.codes);
        ASSERT_TRUE(controller.Initialize(start));
        ASSERT_TRUE(PlayToEnd(controller));
        EXPECT_EQ(controller.EndedInSuccess(), c.wins) << controller.RunError();
        ASSERT_EQ(dungeonService.advances.size(), static_cast<size_t>(c.advances));
        for (size_t i = 0; i < dungeonService.advances.size(); ++i) {
            // Needed beside the comparison below: a missing save is recorded as "", so two empty
            // texts would count as equal.
            EXPECT_FALSE(dungeonService.advances[i].SaveBlob.empty());
            // The advance carries the new chapter's save, the one the run has just stored.
            EXPECT_EQ(dungeonService.advances[i].SaveBlob, dungeonService.storedAtAdvance[i]);
        }
        ASSERT_EQ(dungeonService.completions.size(), 1u);
        const services::CampaignCompleteRequest& sent = dungeonService.completions[0];
        EXPECT_EQ(sent.CampaignCode, "Camp");
        EXPECT_EQ(sent.IsSuccess, c.wins);
        EXPECT_FALSE(sent.IsQuit);
        EXPECT_EQ(sent.LastChapterIndex, c.advances);
        EXPECT_EQ(sent.LastChapterDungeonCode, "Chapter_02");
        ASSERT_NE(controller.Field().CurrentNode(), nullptr);
        EXPECT_EQ(sent.LastReachedStage, controller.Field().CurrentNode()->GridY());
        EXPECT_EQ(sent.EnemyKillCount, controller.Field().EnemyKillCount());
        EXPECT_EQ(sent.CardUseCount, controller.Field().CardUseCount());
        EXPECT_EQ(sent.BattleClearCount, controller.Field().BattleClearCount());
        // A won run must have cleared at least one battle, so the equality above cannot pass on
        // two zeros. With cards of 0 damage the lost run has killed nothing.
        if (c.wins) {
            EXPECT_GT(sent.BattleClearCount, 0);
        } else {
            EXPECT_EQ(sent.EnemyKillCount, 0);
        }
        // The list has to be present even when the run gained nothing. It is then compared entry
        // by entry, so the order counts too.
        ASSERT_TRUE(sent.InGameEarnedCurrency.has_value());
        const auto& gained = controller.Context().GameUserData()->Runtime().OutgameGained();
        ASSERT_EQ(sent.InGameEarnedCurrency->size(), gained.size());
        for (size_t i = 0; i < gained.size(); ++i) {
            EXPECT_EQ((*sent.InGameEarnedCurrency)[i].Code, gained[i].Code);
            EXPECT_EQ((*sent.InGameEarnedCurrency)[i].Amount, gained[i].Amount);
        }
        // The result shows what the service granted, not the run's own tally; no floor was reported.
        ASSERT_EQ(presenter.results.size(), 1u);
        ASSERT_EQ(presenter.results[0].Rewards.size(), 1u);
        EXPECT_EQ(presenter.results[0].Rewards[0].Value(), 77);
        EXPECT_TRUE(lobbyService.clears.empty());
        EXPECT_TRUE(lobbyService.fails.empty());
        // Empties the store so that the next case does not start with a save left by this one.
        saves.Delete();
    }
}

// The first chapter is won, so the run reaches the advance, and the refusal turns the win into a
// failure. The completion is still sent once, with chapter index 1: the run already counts itself
// in the second chapter when the service refuses.
TEST_F(RunSettlementTest, AnAdvanceTheServiceRefusesEndsTheRunInFailureNamingIt) {
    UseKillingCards(true);
    dungeonService.advanceAnswer.Fail(services::ServiceError::INVALID_REQUEST, "no next graph");
    RunController controller(Bound());
    RunStart start;
    start.Campaign = MakeCampaign("Chapter_02, Chapter_02");
    ASSERT_TRUE(controller.Initialize(start));
    log::LogCapture capture;
    ASSERT_TRUE(PlayToEnd(controller));
    EXPECT_FALSE(controller.EndedInSuccess());
    EXPECT_NE(controller.RunError().find("AdvanceGraph"), std::string::npos) << controller.RunError();
    ASSERT_EQ(dungeonService.completions.size(), 1u);
    EXPECT_FALSE(dungeonService.completions[0].IsSuccess);
    EXPECT_EQ(dungeonService.completions[0].LastChapterIndex, 1);
}

// The reward of 40 can only be the clear's answer, as a failure would grant 5. The save is already
// gone when the result is shown.
TEST_F(RunSettlementTest, ALobbyFloorWonReportsItsClearAndShowsItsRewardsWithoutAFailure) {
    UseKillingCards(true);
    RunController controller(Bound("Tower_A"));
    ASSERT_TRUE(controller.Initialize(Lobby()));
    ASSERT_TRUE(PlayToEnd(controller));
    EXPECT_TRUE(controller.EndedInSuccess());
    EXPECT_EQ(lobbyService.clears, std::vector<std::string>{"Tower_A"});
    EXPECT_TRUE(lobbyService.fails.empty());
    EXPECT_TRUE(dungeonService.completions.empty());
    ASSERT_EQ(presenter.results.size(), 1u);
    ASSERT_EQ(presenter.results[0].Rewards.size(), 1u);
    EXPECT_EQ(presenter.results[0].Rewards[0].Value(), 40);
    EXPECT_FALSE(presenter.savedWhenShown);
}

// Covers a lost floor with and without an active lobby code. With "Tower_A" one failure is sent
// and its 5 is shown; with an empty code nothing is sent and the result appears without rewards.
// The save is deleted first in both cases.
TEST_F(RunSettlementTest, ALobbyFloorLostReportsItsFailureAndDeletesTheSaveBeforeTheResult) {
    struct Case {
        const char* activeCode;
        size_t failures;
        size_t rewards;
    };
    for (const Case& c : {Case{"Tower_A", 1, 1}, Case{"", 0, 0}}) {
        SCOPED_TRACE(c.activeCode);
        UseKillingCards(false);
        lobbyService.fails.clear();
        presenter.results.clear();
        RunController controller(Bound(c.activeCode));
        ASSERT_TRUE(controller.Initialize(Lobby()));
        ASSERT_TRUE(PlayToEnd(controller));
        EXPECT_FALSE(controller.EndedInSuccess());
        ASSERT_EQ(lobbyService.fails.size(), c.failures);
        // The list is empty in the case without a code, so its first entry may be read only when a
        // failure is expected.
        if (c.failures) {
            EXPECT_EQ(lobbyService.fails[0], "Tower_A");
        }
        EXPECT_TRUE(lobbyService.clears.empty());
        ASSERT_EQ(presenter.results.size(), 1u);
        ASSERT_EQ(presenter.results[0].Rewards.size(), c.rewards);
        if (c.rewards) {
            EXPECT_EQ(presenter.results[0].Rewards[0].Value(), 5);
        }
        EXPECT_FALSE(presenter.savedWhenShown);
    }
}

// When the clear call ends in an error, the run must not fall through to a failure or a result:
// the error is logged once and the sequence stays in its reward state.
TEST_F(RunSettlementTest, AFloorClearThatFailsLeavesTheRunInItsRewardStepWithNoResult) {
    UseKillingCards(true);
    lobbyService.throwOnClear = true;
    RunController controller(Bound("Tower_A"));
    ASSERT_TRUE(controller.Initialize(Lobby()));
    log::LogCapture capture;
    controller.Begin();
    // PlayToEnd would not do here, since it waits for an ended run and a shown result, and neither
    // comes. The arrival of the clear request is the signal instead.
    ASSERT_TRUE(clock.RunUntil([&] { return !lobbyService.clears.empty(); }, 2000000));
    EXPECT_EQ(capture.Count(log::Level::Error, "RouteAfterBossClear"), 1);
    EXPECT_TRUE(lobbyService.fails.empty());
    EXPECT_FALSE(controller.Ended());
    EXPECT_TRUE(presenter.results.empty());
    ASSERT_NE(controller.Sequence().CurrentState(), nullptr);
    EXPECT_EQ(controller.Sequence().CurrentState()->Name(), "DefaultSequenceBooty");
    (void)controller.Sequence().ChangeState(nullptr);
}

// First lets a real run store its save and leaves it there, then starts new controllers with
// AwaitingResult set. They go to the result state and show the stored outcome and rewards without
// calling the completion or the floor failure.
TEST_F(RunSettlementTest, AResultSettledBeforeIsShownAgainWithItsStoredRewardsAndNothingIsSent) {
    UseKillingCards(true);
    RunStart start;
    start.Campaign = MakeCampaign("Chapter_02");
    {
        // A run saved on its map, as a run whose result was settled before it closed.
        RunController first(Bound());
        ASSERT_TRUE(first.Initialize(start));
        first.Begin();
        ASSERT_TRUE(clock.RunUntil([&] { return saves.Load().has_value(); }, 100000));
        (void)first.Sequence().ChangeState(nullptr);
    }
    ASSERT_TRUE(saves.Load().has_value());
    // Makes the later check for no completions speak of the replayed results alone.
    dungeonService.completions.clear();
    for (const bool success : {true, false}) {
        SCOPED_TRACE(success);
        presenter.results.clear();
        RunController controller(Bound("Tower_A"));
        // The same start is used again with its campaign, and only the result fields are filled
        // in. The stored 12 differs from all service answers, so showing it proves that no new
        // grant took its place.
        start.AwaitingResult = true;
        start.ResultIsSuccess = success;
        start.ResultRewards = Currency("Dia", 12);
        ASSERT_TRUE(controller.Initialize(start));
        controller.Begin();
        // A far smaller limit than for a played run is enough, because the result is shown without
        // any battle before it.
        ASSERT_TRUE(clock.RunUntil([&] { return !presenter.results.empty(); }, 1000));
        EXPECT_EQ(controller.Sequence().CurrentState()->Name(), "CampaignSequenceResult");
        EXPECT_TRUE(dungeonService.completions.empty());
        EXPECT_TRUE(lobbyService.fails.empty());
        EXPECT_EQ(presenter.results[0].IsSuccess, success);
        ASSERT_EQ(presenter.results[0].Rewards.size(), 1u);
        EXPECT_EQ(presenter.results[0].Rewards[0].Value(), 12);
    }
}

}  // namespace
}  // namespace cb::run
