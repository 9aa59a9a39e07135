// A run whose card picks are tapped on the card pick popup by a scripted player that chooses as
// the bot does: the run is the headless run, summary and hash alike.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <string>


#include "tests/app/ShippedRunData.h"
#include "app/RunSession.h"
#include "app/RunSimulateCommand.h"
#include "app/ShippedTables.h"
#include "battle/stage/DungeonHintCardIndex.h"
#include "catalog/lookup/SpecManager.h"
#include "ingame/card/CardPrefabComponents.h"
#include "ingame/card/CardView.h"
#include "ingame/picks/GameCasePorts.h"
#include "ingame/picks/PicksPrefabComponents.h"
#include "ingame/picks/SelectCard.h"
#include "ingame/picks/UICardSelect.h"
#include "managers/assets/PackagedContent.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "run/context/HeadlessBattleContext.h"
#include "run/controller/RunController.h"
#include "run/controller/GameSequenceState.h"
#include "support/Corpus.h"
#include "tests/fixtures/NullAtlas.h"
#include "ui/framework/PrefabComponents.h"
#include "ui/framework/PrefabDocumentAssets.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIWidgets.h"

namespace cb::app {
namespace {

// Plays the same seeds twice, once with PlayHeadless and once with a card popup on a simulated
// screen, and compares the two printed summaries. Both routes build a fresh world over tables and
// inputs loaded once for the suite, so a seed starts from the same data on either side. The tapped
// route steps one frame loop for the run and the screen, reads the offered cards off the popup,
// draws its choice from the run's own random stream and taps the card. Counters kept on the way
// show afterwards that the popup was really used.
class CardPickRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        shipped_ = new test::ShippedRunData(CB_APP_TEST_PACKAGE);
        ASSERT_TRUE(shipped_->Ok()) << shipped_->error;
        tables_ = shipped_->tables.get();
        inputs_ = shipped_->inputs.get();
    }
    static void TearDownTestSuite() {
        delete shipped_;
        shipped_ = nullptr;
    }
    void SetUp() override {
        // What SetSink returns here is handed back in TearDown, so the log is silenced for the
        // length of one test.
        quiet_ = log::SetSink([](log::Level, std::string_view) {});
        // The component types must be registered before a popup prefab is built. A non-empty list
        // is a failure, and ASSERT in SetUp keeps the test body from running.
        ASSERT_EQ(ui::RegisterUiPrefabComponents(), std::vector<std::string>{});
        ASSERT_EQ(ingame::RegisterCardPrefabComponents(), std::vector<std::string>{});
        ASSERT_EQ(ingame::RegisterPicksPrefabComponents(), std::vector<std::string>{});
    }
    void TearDown() override { (void)log::SetSink(std::move(quiet_)); }

    // Both routes print through this one function, so the comparison covers whatever the summary
    // writes to out. Text written to err is not compared.
    static std::string Summary(int32_t seed, const RunOutcome& outcome) {
        std::ostringstream out, err;
        RunSummary summary(1, out, err);
        EXPECT_TRUE(summary.Take(0, seed, outcome));
        summary.Print();
        return out.str();
    }

    static std::string Headless(int32_t seed) {
        RunWorld world(*tables_->Service().Lookup(), *inputs_);
        EXPECT_TRUE(world.PrimeChapterGraphs());
        RunParams params;
        params.Seed = seed;
        return Summary(seed, world.PlayHeadless(params));
    }

    struct Taps {
        // Counted when the select button is tapped, one frame or more after the card itself was
        // chosen.
        int32_t Picks = 0;
        int32_t Skips = 0;
        // Offered cards, and those of them shown with the hint mark.
        int32_t Offered = 0;
        int32_t HintMarks = 0;
    };

    // The run with its card picks served by the popup and tapped by the scripted player.
    std::string Tapped(int32_t seed, Taps& taps) {
        // Same tables, priming and seed as in Headless, which leaves the route of the picks as the
        // difference under test.
        RunWorld world(*tables_->Service().Lookup(), *inputs_);
        EXPECT_TRUE(world.PrimeChapterGraphs());
        RunParams params;
        params.Seed = seed;
        auto run = world.Prepare(params);
        EXPECT_TRUE(run->Started());
        // EXPECT does not leave the function, and ASSERT cannot be used where a value is returned,
        // hence the explicit way out.
        if (!run->Started()) return {};

        platform::engine::World screen;
        // The engine shares the run's frame loop, so one clock step moves the run and the screen
        // together.
        platform::engine::Engine engine(world.Frames(), screen);
        const managers::PackagedContent content(CB_APP_TEST_PACKAGE);
        const auto text = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
        ui::PrefabDocumentAssets assets(screen, [&](const std::string& a) { return content.ReadDocument(a); }, nullptr, text);
        ui::UIManager service(screen, assets, [&](std::string address) -> platform::async::Task<bool> {
            co_return content.Resolve(address).has_value();
        });
        platform::ui::EventSystem events(screen);
        testfixtures::NullAtlas atlas;
        run::HeadlessBattleContext& context = run->Controller().Context();
        // Borrowed from the UI service and set when a popup is configured. It is not cleared on
        // closing, so IsOpen is asked before it is used.
        ingame::UICardSelect* shown = nullptr;
        int32_t openings = 0;
        ingame::GameCasePorts ports(
            service,
            [&](ingame::UICardSelect& popup) {
                popup.Construct(&assets, &atlas, text);
                popup.SetOfferSources(context.OfferSources());
                shown = &popup;
                ++openings;
            },
            context.CasePorts(), context.CasePorts());
        // Set before Enter, so that the run's first pick already finds the popup. The context
        // keeps a pointer to this local.
        context.SetPicker(&ports);
        run->Enter();

        const auto centre = [](platform::engine::GameObject& go) {
            // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: (100, 200) and
            // (300, 600) give (200, 400).
            const auto c = platform::ui::RectTransform::Of(go).GetWorldCorners();
            return Vector2{(c[0].x + c[2].x) / 2.0f, (c[0].y + c[2].y) / 2.0f};
        };
        platform::loop::VirtualClock clock(world.Frames(), 1000.0);
        ingame::SelectCard* chosen = nullptr;
        int32_t pickShown = -1;
        int32_t openingShown = 0;
        bool ended = false;
        // The cap turns an endless wait into a failure: 300000 frames of 1/30 s are 10000 s of
        // virtual time.
        for (int frame = 0; frame < 300000 && !ended; ++frame) {
            (void)clock.Step(1.0 / 30.0);
            ended = run->Ended();
            if (!shown || !service.IsOpen(ingame::UICardSelect::Key) || !shown->RowReady()) continue;
            // Repeated on each frame with a ready row and before any tap, so a canvas made since
            // the last one has its size before positions are read from it.
            std::vector<platform::ui::Canvas*> canvases;
            platform::ui::Canvas::SortingCanvases(screen, canvases);
            for (platform::ui::Canvas* canvas : canvases)
                if (canvas->IsRootCanvas()) canvas->SetScreenSize({1080, 2160});
            // Has to come before the check for an already handled pick. The pick on show may still
            // be the one handled last, and that check would then skip this second tap.
            if (chosen) {
                // The card was selected last frame: its select button takes it.
                events.Tap(0, centre(chosen->Slot().SelectButton()->GetGameObject()));
                chosen = nullptr;
                ++taps.Picks;
                continue;
            }
            // One choice per pick on show, as the bot makes one.
            if (openings == openingShown && shown->Session()->CurrentPick() == pickShown) continue;
            // Both values are needed: a second pick in the same popup changes CurrentPick, while a
            // new popup may start again at the same pick number and differs by its opening.
            openingShown = openings;
            pickShown = shown->Session()->CurrentPick();
            const std::vector<ingame::SelectCard*>& cards = shown->Cards();
            // The mark shows on exactly the offered cards that answer the dungeon's behaviours.
            const std::vector<std::string> hints = battle::DungeonHintCardIndex::Codes(&context, tables_->Service().Lookup());
            for (const ingame::SelectCard* card : cards) {
                const std::string code(std::string_view(card->Card().CodeName()));
                const bool hint = std::find(hints.begin(), hints.end(), code) != hints.end();
                EXPECT_EQ(card->Slot().HintMarkShown(), hint) << code;
                ++taps.Offered;
                if (card->Slot().HintMarkShown()) ++taps.HintMarks;
            }
            // Leaves before the random draw: with no cards there is nothing to index, and n - 1
            // would be -1.
            if (cards.empty()) {
                events.Tap(0, centre(shown->CloseButton()->GetGameObject()));
                ++taps.Skips;
                continue;
            }
            const auto n = static_cast<double>(cards.size());
            // One draw per choice from the run's own stream; an extra draw would shift the later
            // ones. With three cards, 0.5 gives floor(1.5) = 1 and 0.99 gives 2. The min keeps the
            // index inside the row should the product round up to n.
            const auto index = static_cast<size_t>(std::min(n - 1.0, std::floor(context.CasePorts().ChoiceRandom().NextDouble() * n)));
            chosen = cards[index];
            events.Tap(0, centre(chosen->Slot().View()->GetGameObject()));
            EXPECT_EQ(shown->Selected(), chosen) << "the tap selects the card";
        }
        // Reports where the run stands but does not return, so the shutdown and the release of the
        // picker below still happen.
        if (!ended || run->Controller().StuckReport()) {
            const run::GameSequenceState* step = run->Controller().Sequence().CurrentState();
            ADD_FAILURE() << "the run waits in " << (step ? step->Name() : "no step") << "; the popup is "
                          << (service.IsOpen(ingame::UICardSelect::Key) ? "open" : "closed")
                          << (shown && service.IsOpen(ingame::UICardSelect::Key) && shown->RowReady() ? ", its row ready" : "") << " after "
                          << taps.Picks << " picks, " << taps.Skips << " skips; cells " << (shown && service.IsOpen(ingame::UICardSelect::Key) ? shown->Cards().size() : 0u);
        }
        if (run->Controller().StuckReport()) ADD_FAILURE() << *run->Controller().StuckReport();
        // The run's tasks end while the screen they may hold still lives.
        world.Frames().Scheduler().Shutdown();
        // The ports are destroyed before the run, whose context would otherwise keep a pointer to
        // them.
        context.SetPicker(nullptr);
        return Summary(seed, run->Finish(ended));
    }

    log::Sink quiet_;
    static test::ShippedRunData* shipped_;
    // Points into shipped_, as inputs_ does, and is valid until TearDownTestSuite deletes the
    // owner.
    static ShippedTables* tables_;
    static RunInputs* inputs_;
};
test::ShippedRunData* CardPickRunTest::shipped_ = nullptr;
ShippedTables* CardPickRunTest::tables_ = nullptr;
RunInputs* CardPickRunTest::inputs_ = nullptr;

TEST_F(CardPickRunTest, PicksTappedOnThePopupPlayTheHeadlessRun) {
    int32_t picks = 0, offered = 0, hintMarks = 0;
    // The runs of `simulate --runs 64 --seed 1`.
    for (int32_t index = 0; index < 64; ++index) {
        const int32_t seed = SimulatedRunSeed(1, index);
        // Adds the seed to any failure message from this round of the loop.
        SCOPED_TRACE(seed);
        const std::string expected = Headless(seed);
        Taps taps;
        EXPECT_EQ(Tapped(seed, taps), expected);
        picks += taps.Picks;
        offered += taps.Offered;
        hintMarks += taps.HintMarks;
    }
    // Equal summaries alone would not show that a card was ever taken by a tap.
    EXPECT_GT(picks, 0) << "the runs took cards through the popup";
    // The first chapter's behaviours name hint cards: some offers show the mark, not all.
    EXPECT_GT(hintMarks, 0);
    EXPECT_LT(hintMarks, offered);
}

}  // namespace
}  // namespace cb::app
