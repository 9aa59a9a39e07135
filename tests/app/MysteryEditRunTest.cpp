// Runs of the sample campaign whose mystery rooms are played on the mystery panel and whose card
// edits are made on the deck viewer and the edit popup, by taps of a scripted player that chooses
// as the bots do: each run is the headless run, summary and hash alike. The panel and an edit
// popup as the person sees them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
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
#include "core/helpers/IRandomSource.h"
#include "domain/card/Card.h"
#include "ingame/card/CardPrefabComponents.h"
#include "ingame/rewards/UICardView.h"
#include "ingame/rooms/CardEditCases.h"
#include "ingame/rooms/EventRoom.h"
#include "ingame/rooms/UIMysteryChoicePanel.h"
#include "managers/assets/PackagedContent.h"
#include "platform/assets/Prefab.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/render/Fonts.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "run/context/HeadlessBattleContext.h"
#include "run/controller/GameSequenceState.h"
#include "run/controller/RunController.h"
#include "run/data/GameUserData.h"
#include "run/rooms/SeededMysteryView.h"
#include "tests/fixtures/NullAtlas.h"
#include "tests/fixtures/render/Golden.h"

namespace cb::app {
namespace {

using test::BotDraw;
// Both ways of playing a run are reduced to text by this one function, so comparing two strings
// compares the whole summary, hash included.
const auto MysteryRunSummary = test::RunSummaryLine;

// Corners 0 and 2 are opposite each other, so their average is the middle of the rectangle: (100,
// 200) and (300, 260) give (200, 230). The result goes to Tap as a screen point with no camera
// conversion, so it must be read after the canvases have their size.
Vector2 ScreenCentre(platform::engine::GameObject& go) {
    const auto c = platform::ui::RectTransform::Of(go).GetWorldCorners();
    return Vector2{(c[0].x + c[2].x) / 2.0f, (c[0].y + c[2].y) / 2.0f};
}

// Plays one seed twice, once by Headless with bots alone and once by Tapped through the real
// panels, and leaves the comparison to the tests. The tables are loaded once for the suite, while
// the log sink and the language are set anew for each test.
class MysteryEditRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        shipped_ = new test::ShippedRunData(CB_APP_TEST_PACKAGE);
        // A failed load returns here, before the borrowed pointers below are set.
        ASSERT_TRUE(shipped_->Ok()) << shipped_->error;
        tables_ = shipped_->tables.get();
        inputs_ = shipped_->inputs.get();
        (void)ingame::RegisterCardPrefabComponents();
    }
    static void TearDownTestSuite() {
        delete shipped_;
        shipped_ = nullptr;
    }
    void SetUp() override {
        // SetSink hands back the sink it replaces, which is kept so that TearDown can restore it.
        quiet_ = log::SetSink([](log::Level, std::string_view) {});
        std::ostringstream languageErrors;
        language_ = LogLanguage::Bind(*tables_, "en", languageErrors);
        ASSERT_NE(language_, nullptr) << languageErrors.str();
    }
    void TearDown() override {
        // The language is released while the log is still silenced, and the earlier sink returns
        // only afterwards.
        language_.reset();
        (void)log::SetSink(std::move(quiet_));
    }

    // What the scripted player did in one run. A pick is counted when its confirming tap is sent,
    // not when the option is selected, and an edit when the popup's OK button is tapped.
    struct Taps {
        int32_t Rooms = 0;
        int32_t Picks = 0;
        int32_t Narrations = 0;
        int32_t Leaves = 0;
        int32_t Edits = 0;
        // Times the deck viewer was closed without a card: for edit kinds the bot declines, or
        // when the viewer had no cards to show.
        int32_t EditsLeft = 0;
        // Edits asked for while a battle runs (a relic's swap): the battle goes on while the
        // person chooses, so the run follows the person's pace and no bot's.
        int32_t EditsInBattle = 0;
        // Selected options that showed the cards or relics they involve.
        int32_t Descriptions = 0;
    };
    // Sees the screen at the first choice of two slots or more, and at each edit popup.
    using AtScreen = std::function<void(platform::engine::World& screen, const char* what, ingame::UIMysteryChoicePanel& panel,
                                        ingame::UICardEditPopup& popup)>;

    // The reference run. The factory is called for each mystery room, so counting its calls counts
    // the rooms; the caller's pointer must not be null.
    static std::string Headless(int32_t seed, int32_t* rooms) {
        RunWorld world(*tables_->Service().Lookup(), *inputs_);
        EXPECT_TRUE(world.PrimeChapterGraphs());
        RunParams params;
        params.Seed = seed;
        params.MakeMysteryView = [rooms](int32_t roomSeed) -> std::unique_ptr<domain::IMysteryView> {
            ++*rooms;
            return std::make_unique<run::SeededMysteryView>(roomSeed);
        };
        return MysteryRunSummary(seed, world.PlayHeadless(params));
    }

    // Plays the seed on screen. Each pass of the loop steps one frame, answers at most one thing
    // the screen waits for, and continues, so the effect of a tap is seen on the next frame. The
    // order of the checks matters, as a pending confirmation has to come before a new choice.
    static std::string Tapped(int32_t seed, Taps& taps, const AtScreen& atScreen = {}) {
        RunWorld world(*tables_->Service().Lookup(), *inputs_);
        EXPECT_TRUE(world.PrimeChapterGraphs());
        platform::engine::World screen;
        platform::engine::Engine engine(world.Frames(), screen);
        platform::ui::EventSystem events(screen);
        const managers::PackagedContent documents(CB_APP_TEST_PACKAGE);
        const auto read = [&documents](const std::string& address) { return documents.ReadDocument(address); };
        const auto makeFace = [&screen, read](platform::engine::GameObject& parent) {
            return platform::assets::BuildPrefab(screen, "Common/CardView", platform::assets::PrefabContext{read, nullptr}, &parent).root;
        };
        testfixtures::NullAtlas atlas;
        ingame::UIMysteryChoicePanel& panel = ingame::UIMysteryChoicePanel::Create(screen);
        ingame::UICardView& viewer = ingame::UICardView::Create(screen, makeFace, &atlas);
        ingame::UICardEditPopup& popup = ingame::UICardEditPopup::Create(screen, makeFace, &atlas);

        // The room factory below captures this variable by reference. It is still null when the
        // factory is written and is filled in once Prepare has returned, before Enter starts the
        // run.
        run::HeadlessBattleContext* context = nullptr;
        // The seeded bot of the room on screen: what it would pick is what the person taps.
        std::optional<run::SeededMysteryView> bot;
        RunParams params;
        params.Seed = seed;
        params.MakeMysteryView = [&](int32_t roomSeed) {
            // A fresh bot from the room's own seed, exactly as Headless makes one, so its draws
            // begin at the same point in both runs.
            bot.emplace(roomSeed);
            ++taps.Rooms;
            return panel.OpenRoom(context);
        };
        auto run = world.Prepare(params);
        EXPECT_TRUE(run->Started());
        if (!run->Started()) return {};
        context = &run->Controller().Context();
        // The ports need the prepared run's context, and they must be the picker before Enter, or
        // an early edit would not reach the screen.
        ingame::CardEditPorts edits(viewer, popup, context->CasePorts(), context->GameUserData(), context);
        context->SetPicker(&edits);
        run->Enter();

        platform::loop::VirtualClock clock(world.Frames(), 1000.0);
        // The option selected on the previous frame that still needs its confirming tap, or null
        // when none is pending.
        ingame::EventSlotButton* confirming = nullptr;
        bool shotPanel = false;
        bool ended = false;
        // The bound ends a run that waits forever: 400000 frames of 1/30 second are about 13333
        // simulated seconds.
        for (int frame = 0; frame < 400000 && !ended; ++frame) {
            (void)clock.Step(1.0 / 30.0);
            ended = run->Ended();
            if (ended) break;
            // Repeated on every frame, so that a canvas created during the run also has its size
            // before tap positions are read from it.
            std::vector<platform::ui::Canvas*> canvases;
            platform::ui::Canvas::SortingCanvases(screen, canvases);
            for (platform::ui::Canvas* canvas : canvases)
                if (canvas->IsRootCanvas()) canvas->SetScreenSize({1080, 2160});
            // Checked first because a selected option is not yet a confirmed one. Falling through
            // to the pick branch could ask the bot a second time and advance its draws beyond
            // those of the headless run.
            if (confirming) {
                // The option was selected last frame: its select button confirms it.
                events.Tap(0, ScreenCentre(*confirming->ConfirmButton()));
                confirming = nullptr;
                ++taps.Picks;
                continue;
            }
            if (panel.AwaitingTouch()) {
                events.Tap(0, ScreenCentre(panel.GetGameObject()));
                ++taps.Narrations;
                continue;
            }
            if (panel.AwaitingPick() && bot) {
                // The bot is given only what the screen shows: the number of slots and which of
                // them are dimmed.
                std::vector<domain::MROption> options(panel.SlotCount());
                for (size_t i = 0; i < options.size(); ++i)
                    options[i].State = panel.Slot(i)->IsDimmed() ? domain::MROptionState::Gray : domain::MROptionState::Active;
                auto choosing = bot->PickAsync(options, {});
                const auto index = static_cast<size_t>(choosing.Result());
                // The cast turns a negative answer into a very large index, so this one comparison
                // catches both ends of the range. Leaving the loop here also triggers the failure
                // report after it.
                if (index >= panel.SlotCount()) {
                    ADD_FAILURE() << "the panel shows a choice the bot would not make";
                    break;
                }
                events.Tap(0, ScreenCentre(panel.Slot(index)->GetGameObject()));
                EXPECT_EQ(panel.Selected(), panel.Slot(index)) << "the tap selects the option";
                // A description that still contains "Code." shows a raw text key instead of its
                // translation.
                if (!panel.ExtraDescription().empty()) {
                    ++taps.Descriptions;
                    EXPECT_EQ(panel.ExtraDescription().find("Code."), std::string::npos) << panel.ExtraDescription();
                }
                // Called after the tap, so the picture has an option selected with its extra
                // description, and only for the first such choice in the run.
                if (!shotPanel && atScreen && panel.SlotCount() >= 2) {
                    shotPanel = true;
                    atScreen(screen, "panel", panel, popup);
                }
                confirming = panel.Slot(index);
                continue;
            }
            if (panel.AwaitingEnd()) {
                // When the room is over, its leave button stands in slot 0.
                events.Tap(0, ScreenCentre(panel.Slot(0)->GetGameObject()));
                ++taps.Leaves;
                continue;
            }
            // The viewer waits for a card only while OnSelectResultCard is set; picking a card
            // clears it, which keeps this branch from answering the same request twice.
            if (edits.Running() && viewer.Shown() && viewer.OnSelectResultCard) {
                const run::CardEditKind kind = *edits.Running();
                // Counted before the choice is made, so edits that are then declined count too.
                // One of them is enough to exclude the run from the comparison.
                if (const run::GameSequenceState* step = run->Controller().Sequence().CurrentState(); step && step->Name() == "DefaultSequenceBattle")
                    ++taps.EditsInBattle;
                const bool botEdits = kind == run::CardEditKind::Enhance || kind == run::CardEditKind::Remove || kind == run::CardEditKind::Change;
                if (!botEdits || viewer.ShownCardCount() == 0) {
                    // The bot declines cost and keyword edits, and has nothing to take from none.
                    events.Tap(0, ScreenCentre(*viewer.CloseButton()));
                    ++taps.EditsLeft;
                    continue;
                }
                // Draws from the run's own choice random, so it must happen exactly once per edit.
                // The empty viewer was handled above, so the count is at least one here.
                const size_t index = BotDraw(context->CasePorts().ChoiceRandom(), viewer.ShownCardCount());
                platform::engine::GameObject* face = viewer.FaceObject(index);
                // Scrolls the card's row into view, where 1 is the top and 0 the bottom. Both
                // divisions are whole-number ones: with 3 columns and 10 cards, index 7 is in row
                // 2 and the last row is 3, giving 1 - 2/3. The maximum avoids dividing by zero
                // when there is a single row.
                viewer.ScrollView()->SetVerticalNormalizedPosition(
                    1.0f - static_cast<float>(index / ingame::UICardView::Columns) /
                               std::max(1.0f, static_cast<float>((viewer.ShownCardCount() - 1) / ingame::UICardView::Columns)));
                // The scroll needs a frame to take effect before the face's corners are read for
                // the tap.
                clock.StepFrame();
                events.Tap(0, ScreenCentre(*face));
                EXPECT_FALSE(viewer.OnSelectResultCard) << "the tap on the face picks the card";
                continue;
            }
            if (popup.Shown()) {
                // Runs on each frame the popup is up, so the callback itself must ignore repeats.
                if (atScreen) atScreen(screen, "popup", panel, popup);
                // The popup takes two taps on separate frames: the select button in its "Start"
                // state, then OK.
                if (std::string(popup.StateName()) == "Start") {
                    events.Tap(0, ScreenCentre(*popup.SelectButton()));
                    continue;
                }
                events.Tap(0, ScreenCentre(*popup.OkButton()));
                ++taps.Edits;
                continue;
            }
        }
        // A run that did end still fails if its controller reports that it got stuck.
        if (!ended || run->Controller().StuckReport()) {
            const run::GameSequenceState* step = run->Controller().Sequence().CurrentState();
            ADD_FAILURE() << "the run waits in " << (step ? step->Name() : "no step") << " after " << taps.Picks << " picks, " << taps.Edits
                          << " edits";
        }
        // Pending waits are ended while the panel, the viewer and the ports they may use still
        // exist. The picker is then cleared because the ports are local to this function.
        world.Frames().Scheduler().Shutdown();
        context->SetPicker(nullptr);
        return MysteryRunSummary(seed, run->Finish(ended));
    }

    log::Sink quiet_;
    std::unique_ptr<LogLanguage> language_;
    // Owns the loaded data; the two pointers below only borrow from it and are valid between suite
    // set-up and tear-down.
    static test::ShippedRunData* shipped_;
    static ShippedTables* tables_;
    static RunInputs* inputs_;
};
test::ShippedRunData* MysteryEditRunTest::shipped_ = nullptr;
ShippedTables* MysteryEditRunTest::tables_ = nullptr;
RunInputs* MysteryEditRunTest::inputs_ = nullptr;

TEST_F(MysteryEditRunTest, MysteryChoicesAndCardEditsTappedOnScreenPlayTheHeadlessRun) {
    Taps total;
    int32_t compared = 0;
    // The runs of `simulate --runs 24 --seed 1`.
    for (int32_t index = 0; index < 24; ++index) {
        const int32_t seed = SimulatedRunSeed(1, index);
        SCOPED_TRACE(seed);
        int32_t rooms = 0;
        const std::string expected = Headless(seed, &rooms);
        Taps taps;
        const std::string tapped = Tapped(seed, taps);
        // Only the presence of rooms is compared for every seed, since a run with an edit during
        // battle may take another course and meet a different number.
        EXPECT_EQ(taps.Rooms > 0, rooms > 0);
        // Edits are totalled inside this branch alone, so the later check on them speaks of
        // compared runs.
        if (taps.EditsInBattle == 0) {
            EXPECT_EQ(tapped, expected);
            EXPECT_EQ(taps.Rooms, rooms) << "the same mystery rooms";
            ++compared;
            total.Edits += taps.Edits;
            total.EditsLeft += taps.EditsLeft;
        }
        total.Rooms += taps.Rooms;
        total.Picks += taps.Picks;
        total.Leaves += taps.Leaves;
        total.EditsInBattle += taps.EditsInBattle;
        total.Descriptions += taps.Descriptions;
    }
    // Keeps the test from passing with little compared: at least 13 of the 24 runs must have had
    // no edit during battle.
    EXPECT_GT(compared, 12);
    EXPECT_GT(total.Rooms, 0);
    EXPECT_GT(total.Picks, 0) << "options were tapped";
    EXPECT_GT(total.Leaves, 0) << "rooms were left by their leave button";
    EXPECT_GT(total.Edits, 0) << "card edits were confirmed on screen in the compared runs";
    std::cout << "[mystery runs] compared " << compared << " rooms " << total.Rooms << " picks " << total.Picks << " leaves " << total.Leaves
              << " edits " << total.Edits << " left " << total.EditsLeft << " in battle " << total.EditsInBattle << "\n";
}

// The first choice of two options or more with one selected, and the first edit popup, as the
// person sees them: no raw text keys, the option's extra descriptions beside it.
TEST_F(MysteryEditRunTest, TheMysteryPanelAndAnEditPopupMatchTheirGoldens) {
    platform::render::Fonts fonts;
    platform::render::RenderOptions o;
    o.contentDir = CB_APP_TEST_PACKAGE;
    o.background = {0.02f, 0.02f, 0.03f, 1};
    bool panelShot = false;
    bool popupShot = false;
    // Tries further seeds until both screens have been seen. A run is always played out, even once
    // its pictures are taken.
    for (int32_t index = 0; index < 32 && !(panelShot && popupShot); ++index) {
        Taps taps;
        (void)Tapped(SimulatedRunSeed(1, index), taps,
                     [&](platform::engine::World& screen, const char* what, ingame::UIMysteryChoicePanel& panel, ingame::UICardEditPopup& popup) {
                         const bool isPanel = std::string(what) == "panel";
                         // Each screen is captured once over all seeds; later calls for the same
                         // one return here.
                         if (isPanel ? panelShot : popupShot) return;
                         if (isPanel) {
                             for (size_t i = 0; i < panel.SlotCount(); ++i) {
                                 EXPECT_EQ(panel.Slot(i)->Title().find("Code."), std::string::npos) << panel.Slot(i)->Title();
                                 EXPECT_EQ(panel.Slot(i)->Description().find("Code."), std::string::npos) << panel.Slot(i)->Description();
                             }
                         } else {
                             EXPECT_EQ(popup.Title().find("Code."), std::string::npos) << popup.Title();
                             EXPECT_EQ(popup.Message().find("Code."), std::string::npos) << popup.Message();
                         }
                         const platform::render::RenderResult r = platform::render::RenderToPixels(screen, fonts, o);
                         // This leaves only the callback, with the flag still false, so a later
                         // screen of the same kind is tried again. A golden mismatch below does
                         // set the flag and is therefore reported once.
                         ASSERT_TRUE(r.error.empty()) << r.error;
                         EXPECT_EQ(platform::render::test::CheckGolden(r.pixels, isPanel ? "mystery_panel" : "card_edit_popup", 24, 0.002,
                                                                      "tests/app/golden"),
                                   "");
                         (isPanel ? panelShot : popupShot) = true;
                     });
    }
    // Without these two checks the test would pass if neither screen ever appeared.
    EXPECT_TRUE(panelShot);
    EXPECT_TRUE(popupShot);
}

}  // namespace
}  // namespace cb::app
