// Runs with the formation's buddies killed at every save and resumed in a new controller: what
// the resumed run does from there is what the run played through did, save for save and battle
// line for battle line, up to the first reward card drawn for a buddy (the buddies' reward draws
// come from a stream the save does not carry).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "domain/dungeon/Campaign.h"
#include "domain/dungeon/IDungeonSource.h"
#include "domain/dungeon/MapNode.h"
#include "domain/dungeon/ProceduralMapSession.h"
#include "platform/base/Log.h"
#include "run/controller/RunController.h"
#include "run/rooms/RunSeams.h"
#include "tests/fixtures/BuddyRunFixture.h"
#include "tests/fixtures/HeadlessRunWorld.h"

namespace cb::run {
namespace {

// Keeps every save text with the lines of the battle fought last before it.
class LoggedSaves final : public IRunSaveStore {
public:
    bool Save(const std::string& text, int64_t sequence, const std::string& appVersion) override {
        saves.push_back({text, lines ? lines() : std::vector<std::string>{}});
        return inner.Save(text, sequence, appVersion);
    }
    std::optional<std::string> Load() const override { return inner.Load(); }
    void Delete() override { inner.Delete(); }
    int64_t LastSequence() const override { return inner.LastSequence(); }

    // A save with the lines of the battle fought last before it (the log holds one battle).
    struct Saved {
        std::string text;
        std::vector<std::string> lastBattle;
    };
    InProcessRunSaveStore inner;
    std::vector<Saved> saves;
    std::function<std::vector<std::string>()> lines;
};

// One run as it went: its saves, its battle lines and how it ended.
struct Played {
    std::vector<LoggedSaves::Saved> saves;
    std::vector<std::string> lines;
    bool ended = false;
    bool success = false;
    float hp = 0.0f;
    std::vector<int32_t> walk;
};

// The reward cards the buddies drew before the save, as the save lists them.
std::vector<std::string> BuddyDraws(const std::string& text) {
    domain::ProceduralMapSaveData record;
    std::string error;
    EXPECT_TRUE(domain::ProceduralMapSaveData::TryParse(text, record, error)) << error;
    std::vector<std::string> draws = record.BuddyAcquiredBuddyCodes;
    draws.insert(draws.end(), record.BuddyAcquiredCardCodes.begin(), record.BuddyAcquiredCardCodes.end());
    return draws;
}

class BuddyRunResumeTest : public ::testing::Test, protected test::HeadlessRunWorld {
protected:
    BuddyRunResumeTest() { roomLimit = 0; }

    // Blows that take a few to fell an enemy: battles end on the hero's cards and on the
    // buddies', and the buddies' turns cost the hero HP. With picks, every battle room's reward is
    // a card pick, after which each buddy draws a reward card.
    void BuildTables(bool picks) {
        tables::SpecRowSet rows = test::StrikeCardRows(10, R"([{"$type": "CardBhApplyDamage", "damageValue": 30}])");
        test::AddSampleBuddyRows(rows, {"Strike,0,3"});
        if (picks) {
            tables::BootyRow pick{};
            pick.Id = 1;
            pick.CodeName = "Pick";
            pick.BehaviorJson = R"([{"$type":"BootyBehaviorCardSelect","count":1}])";
            pick.AllowedRoomTypes = {"Monster"};
            rows.Booty = {pick};
        }
        lookup.Build(tables::SpecTables::Build(std::move(rows)));
    }

    // Plays the run to its end from what the store holds (a fresh run when it holds nothing): the
    // lobby dungeon, or the given start.
    Played Play(int32_t seed, std::optional<std::pair<int32_t, int32_t>> seeds, std::optional<std::string> resumeFrom,
                std::optional<RunStart> start = std::nullopt) {
        Played played;
        LoggedSaves store;
        if (resumeFrom) {
            EXPECT_TRUE(store.inner.Save(*resumeFrom, 1, ""));
        }
        RecordingResultPresenter keeping{nullptr};
        RunControllerServices services = Services(seed, seeds);
        services.Saves = &store;
        services.Results = &keeping;
        services.Battle.Records = &formation;
        RunController controller(std::move(services));
        store.lines = [&controller] {
            std::vector<std::string> lines;
            for (const auto& entry : controller.Context().BattleLog().Entries()) lines.emplace_back(entry->Text());
            return lines;
        };
        EXPECT_TRUE(controller.Initialize(start ? *start : Lobby()));
        EXPECT_EQ(controller.Restored(), resumeFrom.has_value());
        controller.Begin();
        played.ended = clock.RunUntil([&] { return controller.Ended(); }, 2000000);
        played.success = controller.EndedInSuccess();
        played.hp = controller.Hero().CurrentHp();
        for (const domain::MapNode* node : controller.VisitedNodes()) played.walk.push_back(node->Id());
        for (const auto& entry : controller.Context().BattleLog().Entries()) played.lines.emplace_back(entry->Text());
        store.lines = nullptr;
        played.saves = std::move(store.saves);
        return played;
    }

    cb::test::FormationRecords formation{{"Kitsu", "Bram"}};
};

// Chapters by code: every code is the fixture's generated chapter.
class SameChapter final : public domain::IDungeonSource {
public:
    explicit SameChapter(std::shared_ptr<const domain::DungeonData> dungeon) : dungeon_(std::move(dungeon)) {}
    std::shared_ptr<const domain::DungeonData> Dungeon(std::string_view) override { return dungeon_; }

private:
    std::shared_ptr<const domain::DungeonData> dungeon_;
};

TEST_F(BuddyRunResumeTest, ARunResumedFromAnySaveGoesOnAsTheRunPlayedThroughUpToABuddysRewardDraw) {
    struct Case {
        const char* name;
        bool picks;
        int32_t minSavesPerResume;  // saves compared per resumed run, at least
        int32_t minLines;           // battle lines compared in all, at least
    };
    const Case cases[] = {
        {"no rewards: every resumed run to its end", false, 3, 20000},
        {"a pick and the buddies' draws after every battle", true, 1, 1000},
    };
    // Some of these maps cannot place every room type they ask for; that is reported, not tested.
    log::LogCapture capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildTables(c.picks);
        int32_t resumed = 0, comparedSaves = 0, comparedLines = 0, cut = 0;
        for (int32_t seed = 0; seed < 12; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            const Played through = Play(seed, std::make_pair(seed * 7 + 1, seed * 13 + 5), std::nullopt);
            ASSERT_TRUE(through.ended);
            ASSERT_FALSE(through.saves.empty());
            for (size_t k = 0; k < through.saves.size(); ++k) {
                SCOPED_TRACE("killed at save " + std::to_string(k));
                // Where the buddies' next reward draw comes: the comparison stops at the last save
                // before it.
                const std::vector<std::string> drawn = BuddyDraws(through.saves[k].text);
                size_t last = k;
                while (last + 1 < through.saves.size() && BuddyDraws(through.saves[last + 1].text) == drawn) ++last;
                const bool drawsAhead = last + 1 < through.saves.size();
                cut += drawsAhead ? 1 : 0;

                const Played again = Play(seed, std::nullopt, through.saves[k].text);
                ++resumed;
                // The resumed run does not save again the map it was resumed at: its first save is
                // the played-through run's next one.
                const size_t at = k + 1;
                ASSERT_GE(again.saves.size() + at, last + 1);
                bool fought = false;
                for (size_t j = 0; at + j <= last; ++j) {
                    EXPECT_EQ(again.saves[j].text, through.saves[at + j].text) << "save " << at + j;
                    // Battle line for battle line: the battle fought last before each save, once the
                    // resumed run has fought one.
                    fought = fought || !again.saves[j].lastBattle.empty();
                    if (fought) {
                        EXPECT_EQ(again.saves[j].lastBattle, through.saves[at + j].lastBattle) << "the battle before save " << at + j;
                        comparedLines += static_cast<int32_t>(through.saves[at + j].lastBattle.size());
                    }
                    ++comparedSaves;
                }
                if (!drawsAhead) {
                    // No draw ahead: the rest of the run to its very end.
                    EXPECT_EQ(again.saves.size(), through.saves.size() - at);
                    EXPECT_EQ(again.lines, through.lines);
                    EXPECT_EQ(again.success, through.success);
                    EXPECT_EQ(again.hp, through.hp);
                    EXPECT_EQ(again.walk, through.walk);
                }
            }
        }
        EXPECT_GT(resumed, 12 * 3);
        EXPECT_GT(comparedSaves, resumed * c.minSavesPerResume);
        EXPECT_GT(comparedLines, c.minLines);
        // The draws cut the comparison short only where there are draws.
        EXPECT_EQ(cut > 0, c.picks);
    }
}

// A run saved as it enters its second chapter, with its buddies alive, and resumed
// there: the buddies are not on the stage until the chapter's first room, yet every save the
// resumed run writes on the way (the map it comes back to) keeps their HP as the run played
// through does, and from there the run goes on as that one did to its end.
TEST_F(BuddyRunResumeTest, ARunResumedAtALaterChaptersStartSavesItsBuddiesHpAsTheRunPlayedThrough) {
    BuildTables(false);
    SameChapter chapters(dungeon);
    tables::CampaignRow row{};
    row.Id = 1;
    row.CampaignCodeName = "Camp";
    row.DungeonCodes = "Chapter_02, Chapter_02";
    RunStart start;
    start.Campaign = std::make_shared<const domain::Campaign>(domain::Campaign::FromSpec(row, &chapters));
    log::LogCapture capture;
    int32_t compared = 0;
    for (int32_t seed = 0; seed < 12 && compared < 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Played through = Play(seed, std::make_pair(seed * 7 + 1, seed * 13 + 5), std::nullopt, start);
        ASSERT_TRUE(through.ended);
        // The save the chapter advance writes: the first of the second chapter.
        size_t k = 0;
        domain::ProceduralMapSaveData advance;
        for (; k < through.saves.size(); ++k) {
            std::string error;
            ASSERT_TRUE(domain::ProceduralMapSaveData::TryParse(through.saves[k].text, advance, error)) << error;
            if (advance.ChapterIndex == 1) break;
        }
        if (k == through.saves.size() || !advance.BuddyHpCodes || advance.BuddyHpCodes->empty()) continue;
        const Played again = Play(seed, std::nullopt, through.saves[k].text, start);
        // The resumed run skips its first save, which holds what the save it resumed from holds
        // (the run played through wrote that state again before it walked on).
        size_t at = k + 1;
        while (at < through.saves.size() && through.saves[at].text == through.saves[k].text) ++at;
        ASSERT_EQ(again.saves.size(), through.saves.size() - at);
        ASSERT_FALSE(again.saves.empty());
        domain::ProceduralMapSaveData first;
        std::string error;
        ASSERT_TRUE(domain::ProceduralMapSaveData::TryParse(again.saves[0].text, first, error)) << error;
        EXPECT_EQ(first.ChapterIndex, 1);
        EXPECT_EQ(first.BuddyHpCodes, advance.BuddyHpCodes) << "the buddies' HP of the save resumed from";
        EXPECT_EQ(first.BuddyHpValues, advance.BuddyHpValues);
        for (size_t j = 0; j < again.saves.size(); ++j) EXPECT_EQ(again.saves[j].text, through.saves[at + j].text) << "save " << at + j;
        EXPECT_EQ(again.lines, through.lines);
        EXPECT_EQ(again.success, through.success);
        EXPECT_EQ(again.hp, through.hp);
        EXPECT_EQ(again.walk, through.walk);
        ++compared;
    }
    EXPECT_EQ(compared, 3) << "too few runs of these seeds enter the second chapter with their buddies alive";
}

}  // namespace
}  // namespace cb::run
