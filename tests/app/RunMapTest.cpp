// Runs of the sample campaign whose rooms are chosen by taps on the run map, against the same
// runs played headless with the same choices; and the chapter map as the person sees it.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/PersonsRunChoices.h"
#include "tests/app/ShippedRunData.h"
#include "app/LogLanguage.h"
#include "app/RunSession.h"
#include "app/RunSimulateCommand.h"
#include "app/ShippedTables.h"
#include "catalog/lookup/SpecManager.h"
#include "domain/dungeon/MapNode.h"
#include "domain/dungeon/ProceduralMapSession.h"
#include "domain/dungeon/RoomIconConfig.h"
#include "ingame/map/PathFindPoint.h"
#include "ingame/map/UIProceduralMap.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/render/Fonts.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/EventSystem.h"
#include "run/controller/IPathChooser.h"
#include "run/controller/RunController.h"
#include "run/field/GameProceduralMapHandler.h"
#include "support/Corpus.h"
#include "tests/fixtures/RunMapPointer.h"
#include "tests/fixtures/render/Golden.h"

namespace cb::app {
namespace {

using test::PersonsPick;
using test::ScriptedChooser;
const auto Summary = test::RunSummaryLine;

constexpr int32_t kTappedRuns = 64;

class RunMapTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        shipped_ = new test::ShippedRunData(CB_APP_TEST_PACKAGE);
        ASSERT_TRUE(shipped_->Ok()) << shipped_->error;
        tables_ = shipped_->tables.get();
        inputs_ = shipped_->inputs.get();
        icons_ = new domain::RoomIconConfig(domain::RoomIconConfig::Load(std::filesystem::path(CB_APP_TEST_PACKAGE) / "config" / "RoomIconConfig.json"));
    }
    static void TearDownTestSuite() {
        delete icons_;
        delete shipped_;
        shipped_ = nullptr;
    }
    void SetUp() override {
        quiet_ = log::SetSink([](log::Level, std::string_view) {});
        std::ostringstream languageErrors;
        language_ = LogLanguage::Bind(*tables_, "en", languageErrors);
        ASSERT_NE(language_, nullptr) << languageErrors.str();
    }
    void TearDown() override {
        language_.reset();
        (void)log::SetSink(std::move(quiet_));
    }

    static std::string Headless(int32_t seed, int32_t& choices) {
        RunWorld world(*tables_->Service().Lookup(), *inputs_);
        EXPECT_TRUE(world.PrimeChapterGraphs());
        ScriptedChooser chooser(seed);
        RunParams params;
        params.Seed = seed;
        params.PathChooser = &chooser;
        const std::string summary = Summary(seed, world.PlayHeadless(params));
        choices = chooser.choices;
        return summary;
    }

    // The run with the map as its chooser; at each choice `atChoice` sees the map first, then
    // the person's room is tapped (after a tap on a room that cannot be chosen, when `refuseFirst`).
    struct Tapped {
        std::string Summary;
        int32_t Choices = 0;
        int32_t Refused = 0;
        int32_t Viewed = 0;
    };
    template <class AtChoice>
    static Tapped ByTaps(int32_t seed, bool refuseFirst, AtChoice atChoice, bool viewBetweenRooms = false) {
        RunWorld world(*tables_->Service().Lookup(), *inputs_);
        EXPECT_TRUE(world.PrimeChapterGraphs());
        platform::engine::World screen;
        platform::engine::Engine engine(world.Frames(), screen);
        platform::ui::EventSystem events(screen);
        ingame::UIProceduralMap& map = ingame::UIProceduralMap::Create(screen, icons_);
        platform::loop::VirtualClock clock(world.Frames(), 1000.0);
        RunParams params;
        params.Seed = seed;
        params.PathChooser = &map;
        auto run = world.Begin(params);
        EXPECT_TRUE(run->Started());
        Tapped tapped;
        bool ended = false;
        for (int guard = 0; guard < 1000; ++guard) {
            ended = clock.RunUntil([&] { return run->Ended() || map.AwaitingChoice(); }, 2000000);
            if (!ended || run->Ended()) break;
            const domain::ProceduralMapSession& session = *run->Controller().Field().Session();
            const std::vector<domain::MapNode*> offered = run->Controller().GetAvailableNextNodes();
            atChoice(map, tapped.Choices, screen, run->Controller());
            if (refuseFirst) {
                // The first room on the screen that cannot be chosen.
                for (const auto& node : session.Map()->Nodes()) {
                    ingame::PathFindPoint* point = map.PointOf(node->Id());
                    const auto at = testfixtures::VisiblePoint(map, node->Id());
                    if (!point || point->CanBeSelected() || !at) continue;
                    events.Tap(0, *at);
                    EXPECT_FALSE(map.Refusal().empty()) << "seed " << seed << " room " << node->Id();
                    EXPECT_EQ(map.SelectedNode(), nullptr);
                    ++tapped.Refused;
                    break;
                }
                (void)clock.StepFrame();
            }
            domain::MapNode* pick = offered[static_cast<size_t>(PersonsPick(seed, session, static_cast<int32_t>(offered.size())))];
            const auto at = testfixtures::VisiblePoint(map, pick->Id());
            EXPECT_TRUE(at) << "seed " << seed << ": room " << pick->Id() << " is not on the screen";
            if (!at) break;
            events.Tap(0, *at);
            EXPECT_EQ(map.SelectedNode(), pick) << "seed " << seed;
            ++tapped.Choices;
            if (viewBetweenRooms) {
                // Once the choice has closed the map, the map button shows it in View mode
                // until its close button is tapped; the room the run entered is the current one.
                ended = clock.RunUntil([&] {
                    return run->Ended() || (!map.Shown() && run->Controller().Field().Session()->CurrentNodeId() == pick->Id());
                }, 100000);
                if (!ended || run->Ended()) break;
                auto view = map.ShowViewAsync(run->Controller(), {});
                EXPECT_TRUE(map.Shown());
                EXPECT_EQ(map.Mode(), ingame::PathFindMode::View);
                EXPECT_TRUE(map.CloseButton()->ActiveSelf());
                EXPECT_TRUE(map.PointOf(pick->Id()) && map.PointOf(pick->Id())->IsCurrent());
                (void)clock.StepFrame();
                if (map.Mode() == ingame::PathFindMode::View) {
                    EXPECT_FALSE(view.IsCompleted());
                    events.Tap(0, testfixtures::ScreenCentre(map, *map.CloseButton()));
                    (void)clock.StepFrame();
                    EXPECT_TRUE(view.IsCompleted() && view.Result());
                    EXPECT_FALSE(map.Shown());
                    ++tapped.Viewed;
                } else {
                    // A room that ends at once (a rest, a treasure) led to the next choice: the
                    // choice took the map over and the view ended.
                    EXPECT_TRUE(view.IsCompleted());
                    EXPECT_TRUE(map.AwaitingChoice());
                }
            }
        }
        tapped.Summary = Summary(seed, run->Finish(ended && run->Ended()));
        return tapped;
    }

    log::Sink quiet_;
    std::unique_ptr<LogLanguage> language_;
    static test::ShippedRunData* shipped_;
    static ShippedTables* tables_;
    static RunInputs* inputs_;
    static domain::RoomIconConfig* icons_;
};
test::ShippedRunData* RunMapTest::shipped_ = nullptr;
ShippedTables* RunMapTest::tables_ = nullptr;
RunInputs* RunMapTest::inputs_ = nullptr;
domain::RoomIconConfig* RunMapTest::icons_ = nullptr;

// Sixty-four runs chosen by taps, every other one with a refused tap before each choice and every
// fourth one with the map looked at in View mode after each choice: each ends with the summary
// line (and its hash) of the headless run making the same choices.
TEST_F(RunMapTest, ARunChosenByTapsOnTheMapPlaysAsTheHeadlessRunWithTheSameChoices) {
    int32_t differentFromBot = 0;
    for (int32_t i = 0; i < kTappedRuns; ++i) {
        const int32_t seed = SimulatedRunSeed(100 + i, 0);
        SCOPED_TRACE(seed);
        int32_t headlessChoices = 0;
        const std::string headless = Headless(seed, headlessChoices);
        const Tapped tapped = ByTaps(seed, i % 2 == 1, [](ingame::UIProceduralMap& map, int32_t, platform::engine::World&, run::RunController& run) {
            // The map button while the run waits for a choice: the map stays as it is.
            auto view = map.ShowViewAsync(run, {});
            EXPECT_TRUE(view.IsCompleted() && view.Result());
            EXPECT_EQ(map.Mode(), ingame::PathFindMode::Select);
            EXPECT_TRUE(map.AwaitingChoice());
        }, i % 4 == 2);
        EXPECT_EQ(tapped.Summary, headless);
        EXPECT_EQ(tapped.Choices, headlessChoices);
        EXPECT_GT(tapped.Choices, 1);
        if (i % 2 == 1) {
            EXPECT_GT(tapped.Refused, 0);
        }
        if (i % 4 == 2) {
            EXPECT_GT(tapped.Viewed, 0);
        }
        RunWorld bot(*tables_->Service().Lookup(), *inputs_);
        ASSERT_TRUE(bot.PrimeChapterGraphs());
        RunParams params;
        params.Seed = seed;
        if (Summary(seed, bot.PlayHeadless(params)) != headless) ++differentFromBot;
    }
    // The person's rule walks other paths than the bot: the comparison above is not the bot's run twice.
    EXPECT_GT(differentFromBot, kTappedRuns / 2);
}

// The first chapter's map when the run begins and when the third room is to be chosen.
TEST_F(RunMapTest, TheFirstChaptersMapAtItsStartAndAfterTwoRoomsMatchesItsGoldens) {
    const int32_t seed = SimulatedRunSeed(100, 0);
    platform::render::Fonts fonts;
    int32_t shots = 0;
    (void)ByTaps(seed, false, [&](ingame::UIProceduralMap& map, int32_t choice, platform::engine::World& screen, run::RunController&) {
        if (choice != 0 && choice != 2) return;
        EXPECT_TRUE(map.Shown());
        platform::render::RenderOptions o;
        o.contentDir = CB_APP_TEST_PACKAGE;
        o.background = {0.02f, 0.02f, 0.03f, 1};
        const platform::render::RenderResult r = platform::render::RenderToPixels(screen, fonts, o);
        ASSERT_TRUE(r.error.empty()) << r.error;
        EXPECT_TRUE(r.missingSprites.empty()) << r.missingSprites.front();
        EXPECT_EQ(platform::render::test::CheckGolden(r.pixels, choice == 0 ? "run_map_chapter1_start" : "run_map_chapter1_after_two_rooms", 24,
                                                      0.002, "tests/app/golden"),
                  "");
        ++shots;
    });
    EXPECT_EQ(shots, 2);
}

}  // namespace
}  // namespace cb::app
