// Runs played past their first room: the room rewards, the routing after a map's last room, the
// chapter advance of a campaign and the result handed to the presenter.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "battle/table/UICardHands.h"
#include "domain/ally/BuddyCreature.h"
#include "domain/ally/HandsSummoned.h"
#include "domain/context/ICombatEffect.h"
#include "domain/context/IEffectObjectSource.h"
#include "domain/creature/IBattleContext.h"
#include "domain/dungeon/Campaign.h"
#include "domain/dungeon/IDungeonSource.h"
#include "domain/dungeon/MapNode.h"
#include "domain/dungeon/ProceduralMapSession.h"
#include "domain/graph/mystery/IMysteryView.h"
#include "domain/graph/mystery/MysteryGraphRegistration.h"
#include "platform/async/CompletionSource.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "run/controller/IPathChooser.h"
#include "run/controller/RunController.h"
#include "run/rooms/IReviveOffer.h"
#include "run/rooms/RunSeams.h"
#include "tests/fixtures/BuddyRunFixture.h"
#include "tests/fixtures/HeadlessRunWorld.h"
#include "text/tokens/ValueHash.h"

namespace cb::run {
namespace {

// Chapters by code: only "Chapter_02" exists.
class ChapterSource final : public domain::IDungeonSource {
public:
    explicit ChapterSource(std::shared_ptr<const domain::DungeonData> dungeon) : dungeon_(std::move(dungeon)) {}
    // Null stands for an unknown chapter. A campaign of "Chapter_02, Missing" can therefore start,
    // since its first code resolves, and fails when it advances to the second.
    std::shared_ptr<const domain::DungeonData> Dungeon(std::string_view code) override { return code == "Chapter_02" ? dungeon_ : nullptr; }

private:
    std::shared_ptr<const domain::DungeonData> dungeon_;
};

// Keeps every save text it is given, beside the store's own answer.
class RecordingSaves final : public IRunSaveStore {
public:
    // Records the text whatever the inner store answers. ExchangeRecord is not overridden here,
    // unlike in CheckingSaves, and the runs' saves still arrive at this method as text.
    bool Save(const std::string& text, int64_t sequence, const std::string& appVersion) override {
        texts.push_back(text);
        return inner.Save(text, sequence, appVersion);
    }
    std::optional<std::string> Load() const override { return inner.Load(); }
    // Leaves texts alone: a save recorded earlier can still be resumed after the run has deleted
    // its stored one.
    void Delete() override { inner.Delete(); }
    int64_t LastSequence() const override { return inner.LastSequence(); }
    InProcessRunSaveStore inner;
    std::vector<std::string> texts;
};

// The clock, lookup, save store, dungeon, Services() and Lobby() come from HeadlessRunWorld. As a
// base class it is constructed before the members below, which use its dungeon and saves.
class WholeRunTest : public ::testing::Test, protected test::HeadlessRunWorld {
protected:
    WholeRunTest() {
        // With 0 the walk goes on to the map's last room, which the tests confirm through
        // IsCurrentLastNode(); tests that want a short run set 2.
        roomLimit = 0;
        // One blow kills any enemy: every battle is won, so the walk reaches each map's end.
        lookup.Build(tables::SpecTables::Build(test::StrikeCardRows(10, R"([{"$type": "CardBhApplyDamage", "damageValue": 1000000}])")));
    }

    // The codes are a comma-separated list with one chapter per entry, and a repeat counts again:
    // "Chapter_02, Chapter_02" is a campaign of two chapters over the same dungeon data. The codes
    // resolve through the fixture's chapters, so an unknown one surfaces as null from there.
    std::shared_ptr<const domain::Campaign> MakeCampaign(const std::string& codes) {
        tables::CampaignRow row{};
        row.Id = 1;
        row.CampaignCodeName = "Camp";
        row.DungeonCodes = codes;
        return std::make_shared<const domain::Campaign>(domain::Campaign::FromSpec(row, &chapters));
    }

    // Plays the run to its end; false when it did not end within the frame budget.
    bool PlayToEnd(RunController& controller) {
        controller.Begin();
        // Waits for the presenter as well as for the end, since callers read the presented result
        // straight afterwards. The frame budget turns a run that is stuck into a false return
        // instead of an endless loop.
        return clock.RunUntil([&] { return controller.Ended() && results.Presentations() > 0; }, 2000000);
    }

    // The trace lists what happened in order, repeats included, and holds marks such as "Revived"
    // beside the step names, so the same count serves for steps and for revives.
    static int32_t Count(const std::vector<std::string_view>& trace, std::string_view name) {
        return static_cast<int32_t>(std::count(trace.begin(), trace.end(), name));
    }

    ChapterSource chapters{dungeon};
    // The callback deletes the stored save, so a later run on the same fixture starts anew and
    // does not resume. Tests that need the save to survive the end use a presenter built with
    // nullptr.
    RecordingResultPresenter results{[this] { saves.Delete(); }};
};

TEST_F(WholeRunTest, ACampaignRunAdvancesThroughItsChaptersAndEndsInSuccessAfterTheLastOne) {
    struct Case {
        const char* codes;
        int32_t advances;
    };
    // A campaign of n codes advances n - 1 times: three codes give two advances, and the chapter
    // index, counted from 0, ends at 2.
    const Case cases[] = {{"Chapter_02", 0}, {"Chapter_02, Chapter_02", 1}, {"Chapter_02, Chapter_02, Chapter_02", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codes);
        RunControllerServices services = Services(7, std::make_pair(1234, 5678));
        services.Results = &results;
        RunController controller(std::move(services));
        RunStart start;
        start.Campaign = MakeCampaign(c.codes);
        ASSERT_TRUE(controller.Initialize(start));
        // Taken before the run starts, because an advance replaces the map and its seed; a run
        // with an advance must end on a different seed than this one.
        const int32_t firstMapSeed = controller.MapSeed();
        // The presenter is shared by the three cases, so its count is compared with the value
        // before this run and not with 1.
        const int32_t presented = results.Presentations();
        ASSERT_TRUE(PlayToEnd(controller));
        EXPECT_TRUE(controller.EndedInSuccess());
        EXPECT_TRUE(controller.RunError().empty()) << controller.RunError();
        // Every room type of the map has its step: nothing was ended at once for want of one.
        for (const std::string& error : controller.Errors()) EXPECT_EQ(error.find("step: node"), std::string::npos) << error;
        EXPECT_EQ(Count(controller.Trace(), "CampaignSequenceChapterAdvance"), c.advances);
        // Checked beside the trace count: the trace shows that the step was entered, the index
        // shows that the chapter really moved on.
        EXPECT_EQ(controller.Field().CampaignChapterIndex(), c.advances);
        if (c.advances > 0) {
            EXPECT_NE(controller.MapSeed(), firstMapSeed);
        }
        // Every room was closed through the reward step before the routing went on.
        EXPECT_EQ(Count(controller.Trace(), "DefaultSequenceBooty"), controller.RoomsEnded());
        EXPECT_TRUE(controller.IsCurrentLastNode());
        ASSERT_EQ(results.Presentations(), presented + 1);
        ASSERT_TRUE(results.Result().has_value());
        EXPECT_TRUE(results.Result()->IsSuccess);
        EXPECT_EQ(results.Result()->RoomsEnded, controller.RoomsEnded());
        // Leaving the result deleted the save.
        EXPECT_FALSE(saves.Load().has_value());
    }
}

TEST_F(WholeRunTest, AChapterAdvanceThatFailsEndsTheRunWithTheStepNamedAndKeepsTheSave) {
    RunControllerServices services = Services(7, std::make_pair(1234, 5678));
    services.Results = &results;
    RunController controller(std::move(services));
    RunStart start;
    // The first code resolves, so Initialize succeeds and the failure comes from the advance, in
    // the middle of a run.
    start.Campaign = MakeCampaign("Chapter_02, Missing");
    ASSERT_TRUE(controller.Initialize(start));
    log::LogCapture capture;
    controller.Begin();
    ASSERT_TRUE(clock.RunUntil([&] { return controller.Ended(); }, 2000000));
    // The wait above stops as soon as the run has ended; running to idle lets the presentation
    // finish before its result is read.
    clock.RunUntilIdle();
    EXPECT_FALSE(controller.EndedInSuccess());
    EXPECT_NE(controller.RunError().find("CampaignSequenceChapterAdvance"), std::string::npos) << controller.RunError();
    // Read before the second run below, which meets the same missing chapter while this capture is
    // still in place.
    EXPECT_EQ(capture.Count(log::Level::Error, "does not resolve"), 1);
    ASSERT_TRUE(results.Result().has_value());
    EXPECT_FALSE(results.Result()->IsSuccess);
    // The presenter is handed the same error text that the controller reports, so the failing
    // step's name reaches the result too.
    EXPECT_EQ(results.Result()->Error, controller.RunError());
    // The presenter deletes the save; the run's own default presenter keeps it after an error.
    RunControllerServices own = Services(7, std::make_pair(1234, 5678));
    RunController second(std::move(own));
    RunStart fresh = start;
    fresh.FreshRestart = true;
    ASSERT_TRUE(second.Initialize(fresh));
    second.Begin();
    ASSERT_TRUE(clock.RunUntil([&] { return second.Ended(); }, 2000000));
    clock.RunUntilIdle();
    EXPECT_FALSE(second.RunError().empty());
    // Here no presenter was supplied, and the save is still there after the failure, unlike after
    // the first run, whose presenter deletes it.
    EXPECT_TRUE(saves.Load().has_value());
}

TEST_F(WholeRunTest, ARunSavedInItsSecondChapterResumesInANewControllerAndEndsLikeTheRunPlayedThrough) {
    // A presenter that keeps the save, so the last one of the run can be resumed.
    RecordingResultPresenter keeping{nullptr};
    const auto campaign = MakeCampaign("Chapter_02, Chapter_02");
    // Declared outside the block below, as lastSave is: the first controller is destroyed at the
    // block's end, and ids and text are what is carried over to the comparison.
    std::vector<int32_t> through;
    std::string lastSave;
    {
        RunControllerServices services = Services(7, std::make_pair(1234, 5678));
        services.Results = &keeping;
        RunController controller(std::move(services));
        RunStart start;
        start.Campaign = campaign;
        ASSERT_TRUE(controller.Initialize(start));
        controller.Begin();
        ASSERT_TRUE(clock.RunUntil([&] { return controller.Ended(); }, 2000000));
        ASSERT_TRUE(controller.EndedInSuccess());
        for (const domain::MapNode* node : controller.VisitedNodes()) through.push_back(node->Id());
        lastSave = saves.Load().value_or("");
    }
    domain::ProceduralMapSaveData record;
    std::string error;
    ASSERT_TRUE(domain::ProceduralMapSaveData::TryParse(lastSave, record, error)) << error;
    // Chapters count from 0, so 1 is the second one: the last save was written after the advance.
    EXPECT_EQ(record.ChapterIndex, 1);
    // The save must be behind the finished walk; if it already held every room, the resumed run
    // would have nothing left to play and the comparison would prove little.
    ASSERT_LT(record.VisitedNodeIds.size(), through.size());

    // No seed pair is supplied this time, so the matching walk at the end has to come out of what
    // the save holds.
    RunControllerServices services = Services(7, std::nullopt);
    services.Results = &keeping;
    RunController resumed(std::move(services));
    RunStart start;
    start.Campaign = campaign;
    start.ChapterIndex = 1;
    ASSERT_TRUE(resumed.Initialize(start));
    // Without this check a fresh start would go unnoticed, since a new run can end in success as
    // well.
    ASSERT_TRUE(resumed.Restored());
    resumed.Begin();
    ASSERT_TRUE(clock.RunUntil([&] { return resumed.Ended(); }, 2000000));
    EXPECT_TRUE(resumed.EndedInSuccess());
    std::vector<int32_t> walk;
    for (const domain::MapNode* node : resumed.VisitedNodes()) walk.push_back(node->Id());
    // The resumed controller lists the rooms visited before the save together with those played
    // since, so the two walks are compared whole and not from the save onwards.
    EXPECT_EQ(walk, through);
}

// Exchanges records as the in-process store does, checking each handed over against the run's
// save captured afresh at that moment: a record refilled from one save to the next must hold
// nothing of an earlier save.
class CheckingSaves final : public IRunSaveStore {
public:
    // Text saves pass through unchecked; the comparison belongs to ExchangeRecord, where the
    // refilled record is handed over.
    bool Save(const std::string& text, int64_t sequence, const std::string& appVersion) override {
        return inner.Save(text, sequence, appVersion);
    }
    // The record comes as a reference to its owner, so the store may take it and leave another one
    // in its place for the next save to fill. That is why the comparison stands before the inner
    // exchange: afterwards the pointer may hold a different record.
    bool ExchangeRecord(std::unique_ptr<domain::ProceduralMapSaveData>& record, int64_t sequence, const std::string& appVersion) override {
        // The fresh capture is the yardstick: it is built anew from the controller, so a leftover
        // of an earlier save in the refilled record makes the two JSON texts differ. With no
        // controller set there is nothing to compare and the expectation below fails.
        const std::optional<domain::ProceduralMapSaveData> fresh = controller ? controller->CurrentSaveRecord() : std::nullopt;
        EXPECT_TRUE(fresh.has_value());
        if (fresh) {
            EXPECT_EQ(record->ToJson(), fresh->ToJson()) << "save " << sequence;
            ++checked;
            rooms = std::max(rooms, record->VisitedNodeIds.size());
        }
        return inner.ExchangeRecord(record, sequence, appVersion);
    }
    std::optional<std::string> Load() const override { return inner.Load(); }
    void Delete() override { inner.Delete(); }
    int64_t LastSequence() const override { return inner.LastSequence(); }
    InProcessRunSaveStore inner;
    // Filled in after the controller is built, because the controller's services already need this
    // store's address. It has to be set before the first save.
    const RunController* controller = nullptr;
    // Counts the comparisons made, so the test can tell a run whose saves all matched from a run
    // that hardly saved.
    int32_t checked = 0;
    // The largest number of visited rooms seen in one record, not a sum over the saves.
    size_t rooms = 0;
};

TEST_F(WholeRunTest, EverySaveOfARunIsTheSaveCapturedAfreshThoughItsRecordIsRefilled) {
    RecordingResultPresenter keeping{nullptr};
    // Declared before the controller, which keeps its address in the services; locals are
    // destroyed in reverse, so the store outlives the run.
    CheckingSaves checking;
    RunControllerServices services = Services(7, std::make_pair(1234, 5678));
    services.Results = &keeping;
    services.Saves = &checking;
    RunController controller(std::move(services));
    checking.controller = &controller;
    RunStart start;
    start.Campaign = MakeCampaign("Chapter_02, Chapter_02");
    ASSERT_TRUE(controller.Initialize(start));
    controller.Begin();
    ASSERT_TRUE(clock.RunUntil([&] { return controller.Ended() && keeping.Presentations() > 0; }, 2000000));
    ASSERT_TRUE(controller.EndedInSuccess());
    // Saves enough to come back to storage an earlier save filled, over rooms of both chapters.
    EXPECT_GE(checking.checked, 6);
    EXPECT_GE(checking.rooms, 3u);
    EXPECT_TRUE(checking.Load().has_value());
}

// The save text without its member of that name (a save written before the member existed).
std::string WithoutMember(const std::string& text, const std::string& name) {
    // The comma belongs to the key, so the cut takes the separator too and the JSON stays well
    // formed. The member must therefore not be the first of its object.
    const std::string key = ",\"" + name + "\":";
    const size_t at = text.find(key);
    // An unknown name gives the text back unchanged; the caller compares the two texts, so a
    // renamed member would not slip by.
    if (at == std::string::npos) return text;
    size_t end = at + key.size();
    int depth = 0;
    // Walks over the value until its brackets balance. In {"A":1,"B":[[2],3],"C":4} with the name
    // B, the key starts at 6 and the value at 11; depth goes 1, 2, 1, 0, and end stops at 18,
    // which leaves {"A":1,"C":4}. The value must be an array or an object: for a plain value depth
    // stays 0 and the loop stops after one character.
    do {
        if (text[end] == '[' || text[end] == '{') ++depth;
        if (text[end] == ']' || text[end] == '}') --depth;
        ++end;
    } while (depth > 0 && end < text.size());
    return text.substr(0, at) + text.substr(end);
}

// A campaign run resumed in its second chapter ends with the route of each chapter in its result,
// the first chapter's too, as the run played through shows them. A save written before the
// routes were kept still resumes; its result has only the chapter played since.
TEST_F(WholeRunTest, AResumedRunsResultShowsTheRoutesOfEveryChapterItsSaveKept) {
    RecordingResultPresenter keeping{nullptr};
    const auto campaign = MakeCampaign("Chapter_02, Chapter_02");
    std::vector<ChapterRoute> throughRoutes;
    std::string secondChapterSave;
    {
        // Lives as long as the first controller does. The routes and the chosen save text are
        // copied out of the block, as the recorder and the run end with it.
        RecordingSaves recording;
        RunControllerServices services = Services(7, std::make_pair(1234, 5678));
        services.Results = &keeping;
        services.Saves = &recording;
        RunController controller(std::move(services));
        RunStart start;
        start.Campaign = campaign;
        ASSERT_TRUE(controller.Initialize(start));
        controller.Begin();
        ASSERT_TRUE(clock.RunUntil([&] { return controller.Ended() && keeping.Presentations() > 0; }, 2000000));
        ASSERT_TRUE(controller.EndedInSuccess());
        throughRoutes = keeping.Result()->Routes;
        // The second chapter's save after its first room.
        for (const std::string& text : recording.texts) {
            domain::ProceduralMapSaveData record;
            std::string error;
            ASSERT_TRUE(domain::ProceduralMapSaveData::TryParse(text, record, error)) << error;
            // Two visited rooms put the save inside the second chapter and not at its start.
            // Stopping at the first such save leaves the rest of the chapter for the resumed run
            // to play.
            if (record.ChapterIndex == 1 && record.VisitedNodeIds.size() >= 2) {
                secondChapterSave = text;
                break;
            }
        }
    }
    // Fatal, because the comparison further down indexes this list with 0 and 1.
    ASSERT_EQ(throughRoutes.size(), 2u);
    for (const ChapterRoute& route : throughRoutes) EXPECT_FALSE(route.Rooms.empty()) << route.ChapterIndex;
    ASSERT_FALSE(secondChapterSave.empty());
    const std::string older = WithoutMember(secondChapterSave, "ChapterRoutes");
    // Makes sure that something was cut out: with the member missing from the save, both cases
    // would resume the same text.
    ASSERT_NE(older, secondChapterSave);
    ASSERT_EQ(older.find("ChapterRoutes"), std::string::npos);

    const struct {
        const char* name;
        std::string save;
        // The values are also the indexes into throughRoutes. For the save without routes the list
        // is {1}, so the result's route 0 is compared with route 1 of the run played through.
        std::vector<int32_t> chapters;  // the chapters of the result's routes
    } cases[] = {
        {"the save as written", secondChapterSave, {0, 1}},
        {"a save without the routes", older, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A store of its own for each case, holding just the one text, so what a resumed run saves
        // does not reach the next case.
        InProcessRunSaveStore store;
        ASSERT_TRUE(store.Save(c.save, 1, ""));
        RunControllerServices services = Services(7, std::nullopt);
        services.Results = &keeping;
        services.Saves = &store;
        RunController resumed(std::move(services));
        RunStart start;
        start.Campaign = campaign;
        ASSERT_TRUE(resumed.Initialize(start));
        ASSERT_TRUE(resumed.Restored());
        // The presenter has seen the earlier runs, so waiting for a count above 0 would be met at
        // once and Result() could still be the one before.
        const int32_t presented = keeping.Presentations();
        resumed.Begin();
        ASSERT_TRUE(clock.RunUntil([&] { return resumed.Ended() && keeping.Presentations() > presented; }, 2000000));
        EXPECT_TRUE(resumed.EndedInSuccess());
        const std::vector<ChapterRoute>& routes = keeping.Result()->Routes;
        // The sizes must agree before the loop, which takes its bounds from routes and indexes
        // c.chapters with them.
        ASSERT_EQ(routes.size(), c.chapters.size());
        for (size_t i = 0; i < routes.size(); ++i) {
            const ChapterRoute& want = throughRoutes[static_cast<size_t>(c.chapters[i])];
            EXPECT_EQ(routes[i].ChapterIndex, want.ChapterIndex);
            EXPECT_EQ(routes[i].Name, want.Name);
            EXPECT_EQ(routes[i].Rooms, want.Rooms) << "chapter " << want.ChapterIndex;
        }
    }
}

TEST_F(WholeRunTest, ALobbyRunEndsInSuccessAfterItsMapsLastRoomAndTheSameSeedsWalkTheSameRooms) {
    std::vector<std::vector<int32_t>> walks;
    for (int i = 0; i < 2; ++i) {
        // The same seeds for both passes. The presenter deletes the save at the end of the first,
        // so the second builds its own map and does not continue the old run.
        RunControllerServices services = Services(7, std::make_pair(99, 100));
        services.Results = &results;
        RunController controller(std::move(services));
        ASSERT_TRUE(controller.Initialize(Lobby()));
        ASSERT_TRUE(PlayToEnd(controller));
        EXPECT_TRUE(controller.EndedInSuccess());
        EXPECT_TRUE(controller.IsCurrentLastNode());
        std::vector<int32_t> walk;
        for (const domain::MapNode* node : controller.VisitedNodes()) walk.push_back(node->Id());
        walks.push_back(walk);
    }
    // Keeps the comparison below from passing on two empty or trivially short walks.
    EXPECT_GT(walks[0].size(), 2u);
    EXPECT_EQ(walks[0], walks[1]);
}

TEST_F(WholeRunTest, AHeroWhoNeverFightsBackDiesAndTheOneReviveIsOfferedAsThePolicySays) {
    using Policy = PolicyReviveOffer::Policy;
    struct Case {
        const char* name;
        // Without a policy the run gets no offer service at all, which is a different case from an
        // offer that is declined.
        std::optional<Policy> policy;
        int32_t offers;
        int32_t revives;
    };
    // A revived hero who still does not fight dies again: the spent revive is not offered twice.
    const Case cases[] = {
        {"no offer", std::nullopt, 0, 0},
        {"revive", Policy::Revive, 1, 1},
        {"give up", Policy::GiveUp, 1, 0},
        {"no ad", Policy::Unavailable, 1, 0},
    };
    // The hero plays no cards, so the enemies of the first battle survive and go on to kill the
    // hero.
    playCards = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so its count of offers starts at 0, and declared before the
        // controller that holds its address.
        std::optional<PolicyReviveOffer> offer;
        if (c.policy) offer.emplace(*c.policy);
        RunControllerServices services = Services(7, std::make_pair(1234, 5678));
        services.Results = &results;
        services.ReviveOffer = offer ? &*offer : nullptr;
        RunController controller(std::move(services));
        ASSERT_TRUE(controller.Initialize(Lobby()));
        ASSERT_TRUE(PlayToEnd(controller));
        EXPECT_FALSE(controller.EndedInSuccess());
        // The death comes in the first battle, which is left without its room being ended, revive
        // or not.
        EXPECT_EQ(controller.RoomsEnded(), 0);
        EXPECT_EQ(offer ? offer->Offers() : 0, c.offers);
        EXPECT_EQ(controller.Revives(), c.revives);
        EXPECT_EQ(Count(controller.Trace(), "Revived"), c.revives);
        // Being asked does not spend the revive: after giving up, or with no ad to show, one offer
        // was made and the flag is still down.
        EXPECT_EQ(controller.Context().GameUserData()->Runtime().ReviveUsed(), c.revives > 0);
        // The revived hero fought on in the same battle step: no step between the revive and the result.
        EXPECT_EQ(Count(controller.Trace(), "DefaultSequenceBattle"), 1);
        // The flow must be closed again in each case, also when the answer was no; a flow left
        // open would keep the run in its waiting state.
        EXPECT_FALSE(controller.Revive().IsResolvingDeath());
        ASSERT_TRUE(results.Result().has_value());
        EXPECT_FALSE(results.Result()->IsSuccess);
    }
}

TEST_F(WholeRunTest, SixtyFourSeedsGiveTheirGoldenHashesInAnyOrder) {
    // One run's fingerprint: its steps, its walk, its end and the hero's HP at the end (not the
    // battle log's wording, which is not the run's to fix).
    const auto play = [this](int32_t seed) {
        // The pair is derived from the seed so that a run depends on one number: seed 3 gives 22
        // and 44.
        RunControllerServices services = Services(seed, std::make_pair(seed * 7 + 1, seed * 13 + 5));
        services.Results = &results;
        RunController controller(std::move(services));
        text::ValueHash hash("whole_run");
        // A run that can't start returns the hash of the label alone. Two such seeds would give
        // equal values and fail the check that the 64 are distinct.
        if (!controller.Initialize(Lobby())) return hash.Value();
        controller.Begin();
        // Hashed and not asserted: a run that uses up its frame budget changes the fingerprint and
        // so shows in the comparisons below.
        const bool ended = clock.RunUntil([&] { return controller.Ended(); }, 2000000);
        hash.Add(static_cast<int64_t>(ended)).Add(static_cast<int64_t>(controller.EndedInSuccess()));
        for (const std::string_view step : controller.Trace()) hash.Add(step);
        for (const domain::MapNode* node : controller.VisitedNodes()) hash.Add(static_cast<int64_t>(node->Id()));
        hash.Add(controller.Hero().CurrentHp()).Add(static_cast<int64_t>(controller.RoomsEnded()));
        return hash.Value();
    };
    std::vector<uint64_t> forward(64), backward(64);
    for (int32_t seed = 0; seed < 64; ++seed) forward[static_cast<size_t>(seed)] = play(seed);
    // The same seeds in the opposite order over the same fixture: seed 63 is played last the first
    // time and first the second time. State left behind by one run for the next would make the two
    // lists differ.
    for (int32_t seed = 63; seed >= 0; --seed) backward[static_cast<size_t>(seed)] = play(seed);
    EXPECT_EQ(forward, backward);
    // A set drops duplicates, so its size stays 64 only if no two seeds share a fingerprint. This
    // would catch a seed that no longer reaches the run.
    EXPECT_EQ(std::set<uint64_t>(forward.begin(), forward.end()).size(), forward.size());
    text::ValueHash all("golden");
    // Folds the fingerprints in seed order into one number, so a change to a single run changes
    // the total. On a mismatch the new total is printed in hex.
    for (uint64_t value : forward) all.Add(static_cast<int64_t>(value));
    EXPECT_EQ(all.Value(), 0x0e0eb02cbb5a6078ull) << std::hex << all.Value();
}

TEST_F(WholeRunTest, OverSixtyFourSeedsARunKilledAtAnySavePointAndRestoredEndsAsTheRunPlayedThrough) {
    struct End {
        bool success = false;
        float hp = 0.0f;
        std::vector<int32_t> walk;
        // Compares the members one by one, the HP included, and the HP exactly: a restored run may
        // not drift by a rounding step.
        bool operator==(const End&) const = default;
    };
    // Plays a controller that is already initialized, new or restored, to its end; both sides of
    // the comparison are read the same way.
    const auto finish = [this](RunController& controller) {
        End end;
        controller.Begin();
        EXPECT_TRUE(clock.RunUntil([&] { return controller.Ended(); }, 2000000));
        end.success = controller.EndedInSuccess();
        end.hp = controller.Hero().CurrentHp();
        for (const domain::MapNode* node : controller.VisitedNodes()) end.walk.push_back(node->Id());
        return end;
    };
    // Shared by the runs of this test and built with nullptr, so it deletes no save when a run
    // ends.
    RecordingResultPresenter keeping{nullptr};
    int32_t resumed = 0;
    for (int32_t seed = 0; seed < 64; ++seed) {
        SCOPED_TRACE(seed);
        RecordingSaves store;
        End through;
        {
            RunControllerServices services = Services(seed, std::make_pair(seed * 7 + 1, seed * 13 + 5));
            services.Saves = &store;
            services.Results = &keeping;
            RunController controller(std::move(services));
            ASSERT_TRUE(controller.Initialize(Lobby()));
            through = finish(controller);
        }
        ASSERT_FALSE(store.texts.empty());
        // Takes each recorded text as the state in which the run was killed: its own store holds
        // that save and nothing later, and the run is played to the end from there.
        for (size_t k = 0; k < store.texts.size(); ++k) {
            SCOPED_TRACE(k);
            InProcessRunSaveStore killedAt;
            ASSERT_TRUE(killedAt.Save(store.texts[k], 1, ""));
            RunControllerServices services = Services(seed, std::nullopt);
            services.Saves = &killedAt;
            services.Results = &keeping;
            RunController controller(std::move(services));
            ASSERT_TRUE(controller.Initialize(Lobby()));
            // A controller that ignored the save would start a new run, and the comparison would
            // then say nothing about the restore.
            ASSERT_TRUE(controller.Restored());
            EXPECT_EQ(finish(controller), through);
            ++resumed;
        }
    }
    // More than 192 resumed runs, so on average more than three save points a seed; a run that
    // saved just once or twice would make the test too thin.
    EXPECT_GT(resumed, 64 * 3);
}

TEST_F(WholeRunTest, AMissingAuthoredRewardIsSkippedWithAWarning) {
    RunController controller(Services(7, std::make_pair(1234, 5678)));
    ASSERT_TRUE(controller.Initialize(Lobby()));
    domain::MapNode* node = controller.GetAvailableNextNodes().empty() ? nullptr : controller.GetAvailableNextNodes().front();
    ASSERT_NE(node, nullptr);
    // The room is entered by hand and the run is not begun, so its rewards can be worked out
    // without a step of the sequence touching them.
    ASSERT_TRUE(controller.VisitNode(node));
    node->Booties = {"", "NoSuchReward"};
    // The counts go with the codes by position: the second entry asks for 3 of a reward the lookup
    // does not have.
    node->BootyCounts = {0, 3};
    // Opened after the visit, so the one warning it counts comes from working out the rewards.
    log::LogCapture capture;
    EXPECT_TRUE(controller.CurrentRoomRewards().empty());
    EXPECT_EQ(capture.Count(log::Level::Warning, "Booty CodeName 'NoSuchReward' not found"), 1);
}

// The effect objects of a run, of which only the revive effect is made: its plays are recorded
// and end when the test lets them. Every other key makes nothing, so those hits land directly.
class ReviveEffects final : public domain::IEffectObjectSource, public domain::ICombatEffect {
public:
    // Taken down at the moment of the play, because the run has moved on to other steps by the
    // time the test reads it.
    struct Play {
        std::string source;
        std::vector<std::string> targets;
        int32_t hitCount = 0;
        std::string step;
        bool battleRoom = false;
    };
    static constexpr const char* Key = "Fx/Revive";

    platform::async::Task<domain::EffectInstance> InstantiateEffectAsync(std::string key, platform::async::CancellationToken) override {
        // The empty instance stands for "no effect object": the caller gets a completed task with
        // nothing to play.
        if (key != Key) return platform::async::Task<domain::EffectInstance>::FromResult({});
        // The instance pairs the new object with this same class as its effect, which is how the
        // later PlayAsync call arrives here. The object belongs to world and goes back to it in
        // DestroyEffect.
        return platform::async::Task<domain::EffectInstance>::FromResult({&world.CreateGameObject(key), this});
    }
    void DestroyEffect(platform::engine::GameObject& object) override { world.Destroy(object); }
    // The hits land at once, before the method returns, while the returned task stays open until
    // the test completes release. A caller that awaits the effect is held there, and one that does
    // not would be seen moving on.
    platform::async::Task<void> PlayAsync(domain::Creature* source, std::vector<domain::Creature*> targets, int32_t hitCount, HitAction onHit,
                                platform::async::CancellationToken) override {
        // Reads the last trace entry, so the run must have entered a step by the time an effect
        // plays.
        Play play{CodeOf(source), {}, hitCount, controller ? std::string(controller->Trace().back()) : "", false};
        if (controller) play.battleRoom = controller->Field().CurrentRoomIsBattle();
        for (domain::Creature* target : targets) {
            play.targets.push_back(CodeOf(target));
            if (onHit) onHit(*target);
        }
        plays.push_back(std::move(play));
        return release.Task();
    }
    // Names a creature for the record: "hero" for the player, the code name for a buddy. Null and
    // other creatures end as "?", since a dynamic_cast of null is null.
    static std::string CodeOf(const domain::Creature* creature) {
        if (creature && creature->AsPlayer()) return "hero";
        const auto* buddy = dynamic_cast<const domain::BuddyCreature*>(creature);
        return buddy && buddy->GetBuddy() ? std::string(buddy->GetBuddy()->CodeName()) : std::string("?");
    }

    platform::engine::World world;
    RunController* controller = nullptr;
    std::vector<Play> plays;
    // One source serves all plays, so once it has been completed a later play finishes at once.
    platform::async::CompletionSource<void> release;
};

// Whole runs with the formation's buddies (Kitsu and Bram) beside the hero.
class BuddyWholeRunTest : public WholeRunTest {
protected:
    BuddyWholeRunTest() {
        tables::SpecRowSet rows = test::StrikeCardRows(10, R"([{"$type": "CardBhApplyDamage", "damageValue": 1000000}])");
        test::AddSampleBuddyRows(rows, {"Strike,0,3"});
        cb::test::AddHeldBuffRow(rows);
        // The base constructor has already built the lookup without buddies; this builds it again
        // from rows that hold the same deadly Strike plus the buddy and buff rows.
        lookup.Build(tables::SpecTables::Build(std::move(rows)));
        // Looked up after the rebuild, as the buff row is not in the base fixture's tables.
        stun = lookup.BuffObject("Stun");
    }
    RunControllerServices BuddyServices() {
        RunControllerServices services = Services(7, std::make_pair(1234, 5678));
        services.Results = &results;
        services.Battle.Records = &formation;
        return services;
    }
    // Gives each living resident a held buff; how many took one.
    int32_t BuffEveryone(RunController& controller) {
        // A buddy counts when it holds the buff afterwards, not when it was merely given it, so
        // the number can serve as the expected length of the list of holders.
        int32_t buffed = 0;
        for (domain::Creature* buddy : controller.Buddies().Residents()) {
            (void)cb::test::ApplyHeldBuff(*buddy, *stun);
            buffed += cb::test::HeldBuffs(*buddy) > 0 ? 1 : 0;
        }
        return buffed;
    }

    cb::test::FormationRecords formation{{"Kitsu", "Bram"}};
    std::shared_ptr<const domain::Buff> stun;
};

TEST_F(BuddyWholeRunTest, AChapterAdvanceClearsTheHerosAndTheBuddiesBuffs) {
    ASSERT_TRUE(stun);
    RunController controller(BuddyServices());
    RunStart start;
    start.Campaign = MakeCampaign("Chapter_02, Chapter_02");
    ASSERT_TRUE(controller.Initialize(start));
    // Buffs taken after the first chapter's last battle (at its reward step) are still held when
    // the advance begins; the next step after it sees what the advance left.
    int32_t buffed = 0;
    // Empty until the step in question has been seen, which tells "not reached" from a list of
    // zeros.
    std::optional<std::vector<int32_t>> atAdvance, afterAdvance;
    controller.OnStep = [&](std::string_view step) {
        const bool firstChapter = controller.Field().CampaignChapterIndex() == 0;
        // The last reward step of the first chapter: no battle follows it before the advance, so
        // nothing else has a chance to take the buffs away.
        if (step == "DefaultSequenceBooty" && firstChapter && controller.IsCurrentLastNode()) {
            buffed = BuffEveryone(controller);
            (void)cb::test::ApplyHeldBuff(controller.Hero(), *stun);
        }
        // The hero's count comes first, then each buddy's.
        const auto held = [&] {
            std::vector<int32_t> counts{cb::test::HeldBuffs(controller.Hero())};
            for (domain::Creature* buddy : controller.Buddies().Residents()) counts.push_back(cb::test::HeldBuffs(*buddy));
            return counts;
        };
        // The callback runs for each step, so the first branch records the counts at the advance
        // and the second takes just the first step after it, before later battles could change
        // them.
        if (step == "CampaignSequenceChapterAdvance") atAdvance = held();
        else if (atAdvance && !afterAdvance) afterAdvance = held();
    };
    ASSERT_TRUE(PlayToEnd(controller));
    // The callback refers to locals declared after the controller, which are destroyed before it;
    // clearing it keeps the controller from calling into them.
    controller.OnStep = nullptr;
    EXPECT_TRUE(controller.RunError().empty()) << controller.RunError();
    ASSERT_GT(buffed, 0) << "no buddy stood at the first chapter's end";
    ASSERT_TRUE(atAdvance && afterAdvance);
    // The list has one place for the hero and one for each buffed buddy: with both buddies
    // standing it is {1, 1, 1} at the advance and {0, 0, 0} after it.
    EXPECT_EQ(*atAdvance, std::vector<int32_t>(static_cast<size_t>(buffed) + 1, 1)) << "the hero and each buddy held the buff";
    EXPECT_EQ(*afterAdvance, std::vector<int32_t>(static_cast<size_t>(buffed) + 1, 0));
}

TEST_F(BuddyWholeRunTest, TheResultTakesTheBuddiesOffTheStageAndEndsTheDungeonForTheSummonedCards) {
    struct Case {
        const char* name;
        const char* campaign;  // none: a lobby run
        const char* resultStep;
    };
    const Case cases[] = {{"lobby", nullptr, "DefaultSequenceResult"}, {"campaign", "Chapter_02", "CampaignSequenceResult"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunController controller(BuddyServices());
        RunStart start = Lobby();
        if (c.campaign) {
            // Starts over from an empty RunStart, so the campaign case does not carry the lobby
            // dungeon along.
            start = RunStart{};
            start.Campaign = MakeCampaign(c.campaign);
        }
        ASSERT_TRUE(controller.Initialize(start));
        size_t standingAtResult = 0;
        domain::HandsSummoned* summoned = controller.Context().CardTable().Summoned();
        controller.OnStep = [&](std::string_view step) {
            if (step != c.resultStep) return;
            // Taken as the result step is announced, while the buddies still stand; the checks
            // after the run see what the step left.
            standingAtResult = controller.Buddies().Residents().size();
            // A card whose spirit is still out when the run ends goes back to the draw pile.
            const auto cards = controller.Context().Cards();
            if (!cards.empty()) summoned->AddSummoned(cards.front());
        };
        ASSERT_TRUE(PlayToEnd(controller));
        controller.OnStep = nullptr;
        EXPECT_TRUE(controller.EndedInSuccess());
        // With no buddy standing, the empty lists below would be true without the result having
        // cleared them.
        ASSERT_GT(standingAtResult, 0u) << "no buddy stood when the result came";
        EXPECT_TRUE(controller.Buddies().Residents().empty());
        EXPECT_TRUE(controller.Context().AllyBuddies().empty());
        EXPECT_FALSE(controller.Buddies().HasRunBuddies());
        // Two entries, for Kitsu and Bram: the result takes the buddies off the stage but does not
        // strike them from the roster.
        EXPECT_EQ(controller.Buddies().Roster().size(), 2u) << "the roster stays";
        EXPECT_EQ(summoned->Count(), 0);
    }
}

TEST_F(BuddyWholeRunTest, ABuddyRevivedForABattleRoomGetsTheReviveEffectOnceBeforeTheBattle) {
    struct Case {
        const char* name;
        // Off means a null settings pointer while the effect source is still supplied, so the
        // missing reference alone has to keep the effect from being made.
        bool settings;
        bool killKitsu;
        size_t plays;
    };
    const Case cases[] = {
        {"revived, with effect settings", true, true, 1},
        {"revived, no effect settings: no reference, nothing made", false, true, 0},
        {"nobody revived", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        domain::InGameEffectSettings settings;
        settings.Revive = ReviveEffects::Key;
        ReviveEffects effects;
        RunControllerServices services = BuddyServices();
        services.Battle.EffectSettings = c.settings ? &settings : nullptr;
        services.Battle.EffectObjects = &effects;
        RunController controller(std::move(services));
        effects.controller = &controller;
        ASSERT_TRUE(controller.Initialize(Lobby()));
        bool killed = false;
        controller.OnStep = [&](std::string_view step) {
            // Kills Kitsu once, at the end of a room, so the revival falls into the set-up of a
            // later battle room. If Kitsu is not on the stage yet, killed stays false and the next
            // room end tries again.
            if (!c.killKitsu || killed || step != "DefaultSequenceDungeonRoomEnd") return;
            if (domain::BuddyCreature* kitsu = controller.Buddies().GetResident("Kitsu")) {
                kitsu->Death();
                killed = true;
            }
        };
        controller.Begin();
        // The room set-up waits for the effect: no battle starts while it plays.
        const bool played = clock.RunUntil([&] { return !effects.plays.empty() || controller.Ended(); }, 2000000);
        ASSERT_TRUE(played);
        if (!effects.plays.empty()) {
            (void)clock.StepFrames(30);
            EXPECT_EQ(controller.Trace().back(), "DefaultSequenceRoomSetup");
            // Lets the held set-up go on; without it the run would stay there until the frame
            // budget ran out.
            effects.release.TrySetResult();
        }
        ASSERT_TRUE(clock.RunUntil([&] { return controller.Ended() && results.Presentations() > 0; }, 2000000));
        controller.OnStep = nullptr;
        EXPECT_EQ(killed, c.killKitsu);
        EXPECT_TRUE(controller.EndedInSuccess());
        // Counted over the whole run, so a second effect for the same revival in a later room
        // would show.
        ASSERT_EQ(effects.plays.size(), c.plays);
        for (const ReviveEffects::Play& play : effects.plays) {
            EXPECT_EQ(play.source, "Kitsu");
            EXPECT_EQ(play.targets, (std::vector<std::string>{"Kitsu"}));
            EXPECT_EQ(play.hitCount, 1);
            EXPECT_EQ(play.step, "DefaultSequenceRoomSetup");
            EXPECT_TRUE(play.battleRoom);
        }
        // The list of revivals waiting for their effect must be emptied even when there are no
        // settings and no effect was made.
        EXPECT_TRUE(controller.Buddies().PendingReviveFx().empty());
    }
}

TEST_F(WholeRunTest, ARevivedHeroGetsTheReviveEffectAndFightsOnOnlyOnceItHasPlayed) {
    // The hero plays no cards, so a death in battle is certain, and after the revive a second one.
    playCards = false;
    domain::InGameEffectSettings settings;
    settings.Revive = ReviveEffects::Key;
    ReviveEffects effects;
    PolicyReviveOffer offer(PolicyReviveOffer::Policy::Revive);
    RunControllerServices services = Services(7, std::make_pair(1234, 5678));
    services.Results = &results;
    services.ReviveOffer = &offer;
    services.Battle.EffectSettings = &settings;
    services.Battle.EffectObjects = &effects;
    RunController controller(std::move(services));
    effects.controller = &controller;
    ASSERT_TRUE(controller.Initialize(Lobby()));
    controller.Begin();
    // Ends on either event, so a run that finished without an effect fails at the next line and
    // does not use up the budget first.
    ASSERT_TRUE(clock.RunUntil([&] { return !effects.plays.empty() || controller.Ended(); }, 2000000));
    ASSERT_EQ(effects.plays.size(), 1u);
    EXPECT_EQ(effects.plays[0].source, "hero");
    EXPECT_EQ(effects.plays[0].targets, (std::vector<std::string>{"hero"}));
    EXPECT_EQ(effects.plays[0].hitCount, 1);
    // The hero, who never fights back, would die again at once: while the effect plays the battle waits.
    (void)clock.StepFrames(600);
    // Ten times sixty frames have passed with the revive taken and the effect still open; a battle
    // that did not wait would have had time to kill the hero again.
    EXPECT_FALSE(controller.Ended());
    EXPECT_EQ(results.Presentations(), 0);
    effects.release.TrySetResult();
    ASSERT_TRUE(clock.RunUntil([&] { return controller.Ended() && results.Presentations() > 0; }, 2000000));
    EXPECT_FALSE(controller.EndedInSuccess());
    // The second death ends the run without another revive, so both the count of revives and the
    // count of effects stay at 1.
    EXPECT_EQ(controller.Revives(), 1);
    EXPECT_EQ(effects.plays.size(), 1u) << "the spent revive plays no second effect";
}


// Takes the first offered node, made a room of the given type and room codes; later choices take
// the first offered node as it is.
class RoomMakingChooser final : public IPathChooser {
public:
    RoomMakingChooser(domain::MapRoomType type, std::vector<std::string> codes) : type_(type), codes_(std::move(codes)) {}
    platform::async::Task<domain::MapNode*> ChooseAsync(const domain::ProceduralMapSession&, const std::vector<domain::MapNode*>& offered,
                                              platform::async::CancellationToken) override {
        ++choices;
        domain::MapNode* node = offered.empty() ? nullptr : offered.front();
        // The change is made once, and made is set only when there was a node to change; with
        // nothing offered the choice is null and the next call tries again.
        if (node && !made) {
            node->SetRoomType(type_);
            // A resolved type would take precedence over the room type when the step is chosen, so
            // it is cleared for type_ to decide.
            node->SetResolvedType(std::nullopt);
            node->RoomCodes = codes_;
            made = true;
        }
        return platform::async::Task<domain::MapNode*>::FromResult(node);
    }
    bool made = false;
    int32_t choices = 0;

private:
    domain::MapRoomType type_;
    std::vector<std::string> codes_;
};

// A revive offer the test answers.
class HeldOffer final : public IReviveOffer {
public:
    platform::async::Task<ReviveAnswer> OfferAsync(float, platform::async::CancellationToken) override {
        ++offers;
        // The offer stays open until the test completes answer, which lets it look at the run
        // while the death is undecided.
        return answer.Task();
    }
    platform::async::CompletionSource<ReviveAnswer> answer;
    int32_t offers = 0;
};

// What the deadly event's panels saw, kept beyond each panel's walk.
struct DeadlyEventRecord {
    int32_t panels = 0;
    bool struck = false;
    int32_t callsAfterDeath = 0;
};

// The event panel of a room whose first step costs the hero every HP left; records what the walk
// asks of it afterwards.
class DeadlyEventView final : public domain::IMysteryView {
public:
    DeadlyEventView(domain::Player& hero, DeadlyEventRecord& record) : hero_(hero), record_(record) { ++record_.panels; }
    platform::async::Task<void> ShowLineAsync(std::string, domain::DialogueType, domain::EventNpcAniName, platform::async::CancellationToken) override {
        Strike();
        return platform::async::Task<void>::CompletedTask();
    }
    platform::async::Task<int32_t> PickAsync(std::vector<domain::MROption>, platform::async::CancellationToken) override {
        Strike();
        // The first option, returned at once: the event walk is not held up by the panel, so if it
        // does go on after the death, the extra calls are counted.
        return platform::async::Task<int32_t>::FromResult(0);
    }
    void PlayNpcAnim(domain::EventNpcAniName) override {}
    platform::async::Task<void> EndAsync(platform::async::CancellationToken) override {
        Strike();
        return platform::async::Task<void>::CompletedTask();
    }

private:
    // The first call of a walk kills the hero, later ones are counted. It makes no difference
    // whether the event opens with a line or with a choice. The HP is set to 0 directly, so the
    // run has to notice the death by itself.
    void Strike() {
        if (record_.struck) {
            ++record_.callsAfterDeath;
            return;
        }
        record_.struck = true;
        hero_.SetCurrentHp(0);
    }
    // References, so the hero and the record must outlive the panel.
    domain::Player& hero_;
    DeadlyEventRecord& record_;
};

// Runs whose first room is a treasure room with the fountain's event, whose panel costs the hero
// every HP left at its first step; one more room ends after it.
class DeadlyEventRunTest : public WholeRunTest {
protected:
    DeadlyEventRunTest() {
        (void)domain::RegisterMysteryGraphNodes(tables::BehaviorTypeRegistry::Shared());
        roomLimit = 2;
    }
    // A new run over the offer (none: a death ends the run), begun.
    RunController& Begin(IReviveOffer* offer) {
        // The old run goes first: its services point at the chooser and its panels at the event
        // record, both of which are replaced below. The save is deleted next, or the new
        // controller could resume the old run.
        run.reset();
        saves.Delete();
        event = {};
        chooser.emplace(domain::MapRoomType::Treasure, std::vector<std::string>{"Fountain"});
        RunControllerServices services = Services(7, std::make_pair(1234, 5678));
        services.Results = &results;
        services.ReviveOffer = offer;
        services.PathChooser = &*chooser;
        services.MakeMysteryView = [this](int32_t) -> std::unique_ptr<domain::IMysteryView> {
            // Looks up the hero when a panel is made and not when the services are filled: run is
            // assigned after this lambda is stored, and before Begin can reach an event.
            return std::make_unique<DeadlyEventView>(run->Hero(), event);
        };
        run = std::make_unique<RunController>(std::move(services));
        EXPECT_TRUE(run->Initialize(Lobby()));
        run->Begin();
        return *run;
    }

    std::optional<RoomMakingChooser> chooser;
    DeadlyEventRecord event;
    // Declared last and so destroyed first, ahead of the chooser and the record it refers to.
    std::unique_ptr<RunController> run;
};

TEST_F(DeadlyEventRunTest, AHeroKilledByARoomsEventIsOfferedTheReviveAndTheRoomEndsOnlyAfterIt) {
    using Policy = PolicyReviveOffer::Policy;
    struct Case {
        const char* name;
        std::optional<Policy> policy;
        int32_t offers;
        bool revived;
    };
    const Case cases[] = {
        {"revive", Policy::Revive, 1, true},
        {"give up", Policy::GiveUp, 1, false},
        {"no offer", std::nullopt, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<PolicyReviveOffer> offer;
        if (c.policy) offer.emplace(*c.policy);
        log::LogCapture capture;
        RunController& controller = Begin(offer ? &*offer : nullptr);
        // Room 2 is the end for a revived hero, who does not end the run; a failed hero ends it
        // first.
        ASSERT_TRUE(clock.RunUntil([&] { return controller.Ended() || controller.RoomsEnded() >= 2; }, 2000000));
        clock.RunUntilIdle();
        ASSERT_TRUE(chooser->made);
        // Exactly one panel: none would mean that the room held no event, and the checks on the
        // death would be empty.
        ASSERT_EQ(event.panels, 1) << "the treasure room played no event";
        EXPECT_TRUE(event.struck);
        // The death ended the walk: the dead hero chose nothing more and took nothing from it.
        EXPECT_EQ(event.callsAfterDeath, 0);
        EXPECT_EQ(offer ? offer->Offers() : 0, c.offers);
        EXPECT_EQ(controller.Revives(), c.revived ? 1 : 0);
        // The death reached the revive flow, never the map's safety net.
        EXPECT_EQ(capture.Count(log::Level::Error, "[SafetyNet]"), 0);
        EXPECT_FALSE(controller.Revive().IsResolvingDeath());
        const std::vector<std::string_view>& trace = controller.Trace();
        const auto booty = std::find(trace.begin(), trace.end(), "DefaultSequenceBooty");
        // Fatal, since the iterator is used as the start of the ranges below.
        ASSERT_NE(booty, trace.end());
        if (c.revived) {
            // The held room end ran once after the revive: back to the map, on to the next room.
            EXPECT_FALSE(controller.Ended());
            EXPECT_EQ(controller.RoomsEnded(), 2);
            EXPECT_GE(controller.Hero().CurrentHp(), 1.0f);
            ASSERT_NE(std::find(booty, trace.end(), "Revived"), trace.end());
            // The entry right after the revive is the map, so the held room went on from its
            // reward step without a second room end or reward step in between.
            EXPECT_EQ(*std::next(std::find(booty, trace.end(), "Revived")), "DefaultSequencePath");
        } else {
            // The room never ended: from its reward step straight to the failure.
            ASSERT_TRUE(controller.Ended());
            EXPECT_FALSE(controller.EndedInSuccess());
            // The room end step counts the room before it goes on to the reward step, so a room
            // whose rewards are still open already counts as 1.
            EXPECT_EQ(controller.RoomsEnded(), 1);
            // Compares everything from the reward step to the end of the trace: two entries, with
            // no "Revived" and no return to the map.
            EXPECT_EQ(std::vector<std::string>(booty, trace.end()),
                      (std::vector<std::string>{"DefaultSequenceBooty", "DefaultSequenceResult"}));
        }
    }
}

TEST_F(DeadlyEventRunTest, AReviveDecidedAfterTheDeadlyEventsWalkEndedEndsTheHeldRoomOnce) {
    HeldOffer offer;
    log::LogCapture capture;
    RunController& controller = Begin(&offer);
    ASSERT_TRUE(clock.RunUntil([&] { return offer.offers > 0 || controller.Ended(); }, 2000000));
    (void)clock.StepFrames(60);
    // The walk is over and the offer open: the room's end waits in its reward step.
    EXPECT_TRUE(event.struck);
    EXPECT_EQ(event.callsAfterDeath, 0);
    EXPECT_TRUE(controller.Revive().IsResolvingDeath());
    EXPECT_EQ(controller.Trace().back(), "DefaultSequenceBooty");
    // Already counted when the reward step was entered, so the number must not rise again when the
    // held room is let go.
    EXPECT_EQ(controller.RoomsEnded(), 1);
    // The single choice is the one that led to the treasure room; the map has not offered another
    // room to the dead hero.
    EXPECT_EQ(chooser->choices, 1);

    // The answer arrives 60 frames after the event's walk is over, so the flow has to remember
    // that a room end is waiting.
    offer.answer.TrySetResult(ReviveAnswer::Revive);
    ASSERT_TRUE(clock.RunUntil([&] { return controller.Ended() || controller.RoomsEnded() >= 2; }, 2000000));
    clock.RunUntilIdle();
    EXPECT_EQ(capture.Count(log::Level::Error, "[SafetyNet]"), 0);
    EXPECT_EQ(controller.Revives(), 1);
    EXPECT_EQ(controller.RoomsEnded(), 2);
    EXPECT_FALSE(controller.Ended());
    const std::vector<std::string_view>& trace = controller.Trace();
    const auto revived = std::find(trace.begin(), trace.end(), "Revived");
    ASSERT_NE(revived, trace.end());
    // The entry before the mark is still the reward step, which shows that the run stood there for
    // the whole time the offer was open.
    EXPECT_EQ(*std::prev(revived), "DefaultSequenceBooty");
    EXPECT_EQ(*std::next(revived), "DefaultSequencePath");
    // The held room end ran once: one walk back to the map after the treasure room.
    EXPECT_EQ(std::count(revived, trace.end(), std::string("DefaultSequencePath")), 1);
}

}  // namespace
}  // namespace cb::run

namespace cb::run {
namespace {

// A shop whose visit costs the hero every HP left.
class DeadlyShop final : public IShopVisit {
public:
    // Takes a reference to the pointer, because the shop has to exist before the controller whose
    // services name it; the test fills the pointer in later.
    explicit DeadlyShop(RunController*& run) : run_(run) {}
    platform::async::Task<void> VisitAsync(int32_t, ShopSession&, platform::async::CancellationToken) override {
        // The visit then completes normally, so the shop step ends its room with a dead hero, and
        // the death is met on the way back to the map.
        run_->Hero().SetCurrentHp(0);
        return platform::async::Task<void>::CompletedTask();
    }

private:
    RunController*& run_;
};

TEST_F(WholeRunTest, AHeroKilledOutsideAnEventWaitsOffTheMapWhileTheReviveIsOffered) {
    // The shop room, then one more room: a revived hero walks on to it.
    roomLimit = 2;
    for (const ReviveAnswer answer : {ReviveAnswer::Revive, ReviveAnswer::GiveUp}) {
        const bool revive = answer == ReviveAnswer::Revive;
        SCOPED_TRACE(revive ? "revive" : "give up");
        saves.Delete();
        RoomMakingChooser chooser(domain::MapRoomType::Shop, {});
        HeldOffer offer;
        RunController* run = nullptr;
        // Bound while run is still null; the pointer is read in VisitAsync, long after it has been
        // set.
        DeadlyShop shop(run);
        RunControllerServices services = Services(7, std::make_pair(1234, 5678));
        services.Results = &results;
        services.ReviveOffer = &offer;
        services.PathChooser = &chooser;
        services.Shop = &shop;
        RunController controller(std::move(services));
        run = &controller;
        ASSERT_TRUE(controller.Initialize(Lobby()));
        log::LogCapture capture;
        controller.Begin();
        // The shop's room ends and the run comes back to the map, where it waits for the answer.
        ASSERT_TRUE(clock.RunUntil([&] { return controller.Trace().back() == "DefaultSequencePath" && controller.RoomsEnded() == 1; },
                                   2000000));
        (void)clock.StepFrames(60);
        EXPECT_EQ(offer.offers, 1);
        EXPECT_TRUE(controller.Revive().IsResolvingDeath());
        EXPECT_EQ(controller.Trace().back(), "DefaultSequencePath");
        // The one choice was the shop. Unlike a death in a treasure room's event, which waits in
        // the reward step, this one waits in the path step, and that step must not ask for the
        // next room.
        EXPECT_EQ(chooser.choices, 1) << "the map offered a room to a dead hero";
        EXPECT_FALSE(controller.Ended());
        EXPECT_EQ(capture.Count(log::Level::Error, "[SafetyNet]"), 0);

        offer.answer.TrySetResult(answer);
        ASSERT_TRUE(clock.RunUntil([&] { return controller.Ended() || controller.RoomsEnded() >= 2; }, 2000000));
        clock.RunUntilIdle();
        EXPECT_EQ(capture.Count(log::Level::Error, "[SafetyNet]"), 0);
        EXPECT_EQ(controller.Revives(), revive ? 1 : 0);
        // A revived hero walks on and ends a second room; after giving up, the shop stays the only
        // room and the run is over.
        EXPECT_EQ(controller.RoomsEnded(), revive ? 2 : 1);
        EXPECT_EQ(controller.Ended(), !revive);
        // Holds for both answers: giving up is a failure, and the revived run has stopped at its
        // room limit without having ended.
        EXPECT_FALSE(controller.EndedInSuccess());
    }
}

}  // namespace
}  // namespace cb::run
