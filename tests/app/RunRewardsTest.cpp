// Runs of the sample campaign whose room rewards are taken by taps on the reward screen, against
// the same runs played headless with the same choices; refused taps; the reward screen and the
// deck viewer as the person sees them.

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
#include "domain/card/Card.h"
#include "domain/dungeon/ProceduralMapSession.h"
#include "ingame/card/CardPrefabComponents.h"
#include "ingame/card/CardView.h"
#include "ingame/picks/GameCasePorts.h"
#include "ingame/hud/UIRelicView.h"
#include "ingame/rewards/UIManaUp.h"
#include "ui/framework/PrefabDocumentAssets.h"
#include "ui/framework/UIManager.h"
#include "platform/base/Subscription.h"
#include "ingame/hud/HudPrefabComponents.h"
#include "ingame/picks/PicksPrefabComponents.h"
#include "ui/framework/PrefabComponents.h"
#include "ingame/rewards/UIBooty.h"
#include "ingame/rewards/UICardObtain.h"
#include "ingame/rewards/UICardView.h"
#include "managers/assets/PackagedContent.h"
#include "managers/atlas/AtlasManager.h"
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
#include "run/controller/RunController.h"
#include "run/data/GameUserData.h"
#include "run/field/GameProceduralMapHandler.h"
#include "run/rooms/BootySession.h"
#include "support/Corpus.h"
#include "tests/fixtures/render/Golden.h"

namespace cb::app {
namespace {

using test::PersonSkips;
using test::RoomChapter;
using test::RoomNodeId;
using test::ScriptedTake;
const auto RewardRunSummary = test::RunSummaryLine;

Vector2 RewardScreenCentre(platform::engine::GameObject& canvasRoot, platform::engine::GameObject& go) {
    const auto corners = platform::ui::RectTransform::Of(go).GetWorldCorners();
    const Vector2 mid{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    const platform::ui::Canvas* canvas = canvasRoot.GetComponent<platform::ui::Canvas>();
    return platform::ui::EventSystem::WorldToScreenPoint(canvas ? canvas->EventCamera() : nullptr, mid);
}

class RewardTestArt final : public managers::IAtlasService {
public:
    platform::async::Task<managers::AtlasPtr> GetAtlasAsync(std::string, bool, platform::async::CancellationToken) override { co_return nullptr; }
    platform::async::Task<managers::SpritePtr> GetSpriteAsync(std::string, std::string, bool, platform::async::CancellationToken) override {
        co_return nullptr;
    }
    void ReleaseAtlas(std::string_view) override {}
    void ReleaseAll() override {}
    managers::SpritePtr GetCachedSprite(std::string_view, std::string_view) override { return nullptr; }
};

class RunRewardsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        shipped_ = new test::ShippedRunData(CB_APP_TEST_PACKAGE);
        ASSERT_TRUE(shipped_->Ok()) << shipped_->error;
        tables_ = shipped_->tables.get();
        inputs_ = shipped_->inputs.get();
        (void)ingame::RegisterCardPrefabComponents();
        (void)ui::RegisterUiPrefabComponents();
        (void)ingame::RegisterHudPrefabComponents();
        (void)ingame::RegisterPicksPrefabComponents();
    }
    static void TearDownTestSuite() {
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

    struct Played {
        std::string Summary;
        int32_t Skips = 0;
        int32_t Takes = 0;
        int32_t Screens = 0;
        int32_t Refused = 0;
        int32_t RelicViews = 0;
        int32_t ManaUps = 0;
        int32_t CardsShown = 0;
    };

    static Played Headless(int32_t seed) {
        RunWorld world(*tables_->Service().Lookup(), *inputs_);
        EXPECT_TRUE(world.PrimeChapterGraphs());
        platform::loop::VirtualClock clock(world.Frames(), 1000.0);
        run::RunController* controller = nullptr;
        Played played;
        RunParams params;
        params.Seed = seed;
        params.TakeRewards = [seed, &controller, &played](run::BootySession& session, domain::IBattleContext* context) {
            ++played.Screens;
            return ScriptedTake(seed, &controller, session, context, &played.Skips);
        };
        auto run = world.Begin(params);
        EXPECT_TRUE(run->Started());
        controller = &run->Controller();
        const bool ended = clock.RunUntil([&] { return run->Ended(); }, 4000000);
        played.Summary = RewardRunSummary(seed, run->Finish(ended));
        return played;
    }

    // The run with the reward screen as its reward taker; at each screen `atScreen` sees it
    // first, then the person's taps follow the rule (after a tap on a taken slot, when
    // `refuseFirst`).
    // With `showGrants`, what the rewards grant is shown as a person sees it (the relic view,
    // the mana-up, the card obtain popup) and closed by the person as soon as it may be.
    template <class AtScreen>
    static Played ByTaps(int32_t seed, bool refuseFirst, AtScreen atScreen, bool showGrants = false) {
        RunWorld world(*tables_->Service().Lookup(), *inputs_);
        EXPECT_TRUE(world.PrimeChapterGraphs());
        platform::engine::World screen;
        platform::engine::Engine engine(world.Frames(), screen);
        platform::ui::EventSystem events(screen);
        ingame::UIBooty& booty = ingame::UIBooty::Create(screen);
        platform::loop::VirtualClock clock(world.Frames(), 1000.0);
        RunParams params;
        params.Seed = seed;
        Played played;
        params.TakeRewards = [&booty, &played](run::BootySession& session, domain::IBattleContext* context) {
            ++played.Screens;
            return booty.TakeAsync(session, context);
        };
        const managers::PackagedContent documents(CB_APP_TEST_PACKAGE);
        const auto read = [&documents](const std::string& address) { return documents.ReadDocument(address); };
        ui::PrefabDocumentAssets popupDocuments(screen, read);
        ui::UIManager popups(screen, popupDocuments, [&documents](std::string address) -> platform::async::Task<bool> {
            co_return documents.Resolve(address).has_value();
        });
        ingame::UIRelicView* relicView = nullptr;
        const Subscription opened = popups.PopupOpened().Subscribe([&relicView](ui::UIPopup& popup) {
            if (auto* view = dynamic_cast<ingame::UIRelicView*>(&popup)) relicView = view;
        });
        RewardTestArt art;
        ingame::UICardObtain* obtain =
            showGrants ? &ingame::UICardObtain::Create(
                             screen,
                             [&screen, read](platform::engine::GameObject& parent) {
                                 return platform::assets::BuildPrefab(screen, "Common/CardView", platform::assets::PrefabContext{read, nullptr}, &parent).root;
                             },
                             &art)
                       : nullptr;
        auto run = world.Begin(params);
        EXPECT_TRUE(run->Started());
        std::unique_ptr<ingame::GameCasePorts> shown;
        if (showGrants && run->Started()) {
            run::HeadlessBattleContext& context = run->Controller().Context();
            shown = std::make_unique<ingame::GameCasePorts>(popups, ingame::CardSelectCase::Setup{}, context.CasePorts(), context.CasePorts());
            ingame::GameCasePorts::Screens screens;
            screens.RelicPopups = &popups;
            screens.ManaUp = [&screen, read](std::string_view address) -> Result<platform::engine::GameObject*> {
                platform::assets::PrefabBuild made = platform::assets::BuildPrefab(screen, std::string(address), platform::assets::PrefabContext{read, nullptr});
                if (!made.Ok()) return Result<platform::engine::GameObject*>::Failure(made.errors.front().Text());
                return Result<platform::engine::GameObject*>::Success(made.root);
            };
            screens.ManaUpRelease = [&screen](platform::engine::GameObject& go) { screen.Destroy(go); };
            screens.ManaUpSetup = [&played](ingame::UIManaUp&) { ++played.ManaUps; };
            screens.CardObtain = obtain;
            screens.CardContext = &context;
            shown->SetScreens(std::move(screens));
            context.SetRewardFx(shown.get());
        }
        bool ended = false;
        int32_t shownScreens = 0;
        std::vector<int32_t> givenBack;
        std::vector<bool> tried;
        for (int guard = 0; guard < 4000; ++guard) {
            const auto relicOpen = [&] { return relicView && popups.IsOpen(ingame::UIRelicView::Key); };
            const auto obtainLive = [&] { return obtain && obtain->Shown() && obtain->CloseInteractable(); };
            ended = clock.RunUntil([&] { return run->Ended() || booty.AwaitingTap() || relicOpen() || obtainLive(); }, 4000000);
            if (!ended || run->Ended()) break;
            // What a take granted is shown first; the person closes it.
            if (relicOpen()) {
                ++played.RelicViews;
                const platform::engine::Ref<ingame::UIRelicView> closed(relicView);
                relicView->ClosePopupUI();
                relicView = nullptr;
                // The closed view goes at the frame's end; the person's next tap lands after it.
                (void)clock.StepFrame();
                EXPECT_FALSE(closed) << "the closed relic view goes";
                continue;
            }
            if (obtainLive()) {
                ++played.CardsShown;
                obtain->Cancel();
                // The cards fly into the draw pile; the person taps on once they are gone.
                EXPECT_TRUE(clock.RunUntil([&] { return !obtain->Shown(); }, 100000));
                continue;
            }
            run::RunController& controller = run->Controller();
            const run::BootySession* session = booty.Session();
            if (shownScreens != played.Screens) {
                // A new screen: every slot open, one per reward.
                shownScreens = played.Screens;
                givenBack.assign(session->Total(), 0);
                tried.assign(session->Total(), false);
                EXPECT_EQ(booty.SlotCount(), session->Total());
                atScreen(booty, screen, controller, shownScreens, clock);
            }
            const int32_t first = session->FirstAvailable();
            if (first < 0) break;
            const auto index = static_cast<size_t>(first);
            // A take given back leaves the slot open: counted when the person comes back to it.
            if (tried[index]) {
                ++givenBack[index];
                tried[index] = false;
            }
            if (refuseFirst && session->TakeCount() > 0) {
                for (size_t i = 0; i < session->Total(); ++i) {
                    if (session->IsAvailable(i)) continue;
                    const int32_t before = session->TakeCount();
                    events.Tap(0, RewardScreenCentre(booty.GetGameObject(), *booty.SlotObject(i)));
                    EXPECT_FALSE(booty.Refusal().empty()) << "seed " << seed << " slot " << i;
                    EXPECT_EQ(session->TakeCount(), before);
                    EXPECT_FALSE(session->TakeInProgress());
                    ++played.Refused;
                    break;
                }
            }
            const bool skippable = session->IsSkippable(index);
            const int32_t node = RoomNodeId(controller);
            const int32_t chapter = RoomChapter(controller);
            platform::engine::GameObject* target = nullptr;
            if (skippable && (givenBack[index] > 0 || PersonSkips(seed, node, chapter, index))) {
                target = booty.SkipButton(index);
                ++played.Skips;
            } else if (givenBack[index] >= 2) {
                target = booty.SkipButton(index);
                EXPECT_EQ(booty.SkipText(index), "Leave it");
            } else {
                // Every other take through the take button, which takes the first open slot.
                target = (played.Takes % 2 == 1) ? booty.GetButton() : booty.SlotObject(index);
                tried[index] = true;
                ++played.Takes;
            }
            EXPECT_TRUE(target && target->ActiveInHierarchy()) << "seed " << seed << " slot " << index;
            if (!target || !target->ActiveInHierarchy()) break;
            events.Tap(0, RewardScreenCentre(booty.GetGameObject(), *target));
            EXPECT_TRUE(booty.Refusal().empty()) << booty.Refusal();
        }
        played.Summary = RewardRunSummary(seed, run->Finish(ended && run->Ended()));
        EXPECT_FALSE(booty.Shown()) << "the screen closes with its last reward";
        return played;
    }

    log::Sink quiet_;
    std::unique_ptr<LogLanguage> language_;
    static test::ShippedRunData* shipped_;
    static ShippedTables* tables_;
    static RunInputs* inputs_;
};
test::ShippedRunData* RunRewardsTest::shipped_ = nullptr;
ShippedTables* RunRewardsTest::tables_ = nullptr;
RunInputs* RunRewardsTest::inputs_ = nullptr;

// Sixty-four runs whose rewards are taken by taps, every other one with a refused tap on a taken slot
// before each choice: each ends with the summary line (and its hash) of the headless run making
// the same choices, and the skips make them end otherwise than the bot's runs.
TEST_F(RunRewardsTest, ARunWhoseRewardsAreTakenByTapsPlaysAsTheHeadlessRunWithTheSameChoices) {
    int32_t differentFromBot = 0;
    int32_t skips = 0;
    for (int32_t i = 0; i < kTappedRuns; ++i) {
        const int32_t seed = SimulatedRunSeed(200 + i, 0);
        SCOPED_TRACE(seed);
        const Played headless = Headless(seed);
        const Played tapped = ByTaps(seed, i % 2 == 1, [](ingame::UIBooty&, platform::engine::World&, run::RunController&, int32_t, platform::loop::VirtualClock&) {});
        EXPECT_EQ(tapped.Summary, headless.Summary);
        EXPECT_EQ(tapped.Screens, headless.Screens);
        EXPECT_EQ(tapped.Skips, headless.Skips);
        EXPECT_GT(tapped.Screens, 1);
        if (i % 2 == 1) {
            EXPECT_GT(tapped.Refused, 0);
        }
        skips += tapped.Skips;
        RunWorld bot(*tables_->Service().Lookup(), *inputs_);
        ASSERT_TRUE(bot.PrimeChapterGraphs());
        RunParams params;
        params.Seed = seed;
        if (RewardRunSummary(seed, bot.PlayHeadless(params)) != headless.Summary) ++differentFromBot;
    }
    EXPECT_GT(skips, 4);
    // The person's rule ends otherwise than the bot: the comparison above is not the bot's run twice.
    EXPECT_GT(differentFromBot, 2);
}

// Runs whose rewards are taken by taps and whose grants are shown as a person sees them: each
// relic obtained waits for its relic view to be closed, each mana gain plays its animation, the
// cards obtained fly in on their popup; each run ends as the headless run with the same choices.
TEST_F(RunRewardsTest, ARunThatShowsWhatItsRewardsGrantPlaysAsTheHeadlessRun) {
    int32_t relicViews = 0, cardsShown = 0;
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t seed = SimulatedRunSeed(200 + i, 0);
        SCOPED_TRACE(seed);
        const Played headless = Headless(seed);
        const Played watched = ByTaps(
            seed, false, [](ingame::UIBooty&, platform::engine::World&, run::RunController&, int32_t, platform::loop::VirtualClock&) {}, true);
        EXPECT_EQ(watched.Summary, headless.Summary);
        EXPECT_EQ(watched.Screens, headless.Screens);
        EXPECT_EQ(watched.Skips, headless.Skips);
        relicViews += watched.RelicViews;
        cardsShown += watched.CardsShown;
    }
    // The runs did grant and show: the comparison is over shown grants, not over none.
    EXPECT_GT(relicViews + cardsShown, 0);
}

// The first reward screen of several rewards as the screen shows them, and the deck viewer over
// the run's deck at a later reward screen, scrolled to its end.
TEST_F(RunRewardsTest, TheRewardScreenAndTheScrolledDeckViewerMatchTheirGoldens) {
    const int32_t seed = SimulatedRunSeed(200, 0);
    platform::render::Fonts fonts;
    const managers::PackagedContent documents(CB_APP_TEST_PACKAGE);
    RewardTestArt art;
    int32_t shots = 0;
    platform::render::RenderOptions o;
    o.contentDir = CB_APP_TEST_PACKAGE;
    o.background = {0.02f, 0.02f, 0.03f, 1};
    (void)ByTaps(seed, false, [&](ingame::UIBooty& booty, platform::engine::World& screen, run::RunController& run, int32_t index, platform::loop::VirtualClock& clock) {
        if (shots == 0 && booty.SlotCount() >= 2) {
            for (size_t i = 0; i < booty.SlotCount(); ++i) {
                EXPECT_EQ(booty.SlotText(i).find("Code."), std::string::npos) << booty.SlotText(i);
                EXPECT_NE(booty.SlotText(i).find('|'), 0u) << "every slot shows its reward's name";
            }
            const platform::render::RenderResult r = platform::render::RenderToPixels(screen, fonts, o);
            ASSERT_TRUE(r.error.empty()) << r.error;
            EXPECT_EQ(platform::render::test::CheckGolden(r.pixels, "run_rewards_screen", 24, 0.002, "tests/app/golden"), "");
            ++shots;
        }
        if (shots != 1 || index < 3) return;
        const auto read = [&documents](const std::string& address) { return documents.ReadDocument(address); };
        ingame::UICardView& deck = ingame::UICardView::Create(
            screen,
            [&screen, read](platform::engine::GameObject& parent) {
                return platform::assets::BuildPrefab(screen, "Common/CardView", platform::assets::PrefabContext{read, nullptr}, &parent).root;
            },
            &art);
        const std::vector<domain::Card*> cards = run.Context().GameUserData()->Cards();
        auto shown = deck.ShowDeckAsync(run, {});
        EXPECT_TRUE(deck.Shown());
        EXPECT_EQ(deck.ShownCardCount(), cards.size());
        EXPECT_EQ(deck.Message(), "Deck (" + std::to_string(cards.size()) + " cards)");
        ASSERT_GT(cards.size(), 6u) << "the deck fills more than the screen";
        // The first card of a code, as a tutorial would look it up; none for an empty code.
        const std::string lastCode(cards.back()->CodeName());
        size_t firstOfLast = 0;
        while (std::string_view(cards[firstOfLast]->CodeName()) != lastCode) ++firstOfLast;
        EXPECT_EQ(deck.FindCardIndex(lastCode), static_cast<int32_t>(firstOfLast));
        EXPECT_EQ(deck.FindCardIndex(std::string(cards.front()->CodeName())), 0);
        EXPECT_EQ(deck.FindCardIndex(""), -1);
        EXPECT_EQ(deck.FindCardIndex("NoSuchCard"), -1);
        deck.ScrollView()->SetVerticalNormalizedPosition(0.0f);
        const platform::render::RenderResult r = platform::render::RenderToPixels(screen, fonts, o);
        ASSERT_TRUE(r.error.empty()) << r.error;
        EXPECT_EQ(platform::render::test::CheckGolden(r.pixels, "run_rewards_deck_scrolled", 24, 0.002, "tests/app/golden"), "");
        ++shots;
        // Closing the viewer ends the deck button's wait and leaves the deck as it was.
        EXPECT_FALSE(shown.IsCompleted());
        deck.Cancel();
        EXPECT_FALSE(deck.Shown());
        (void)clock.StepFrame();
        EXPECT_TRUE(shown.IsCompleted() && shown.Result());
        EXPECT_EQ(run.Context().GameUserData()->Cards(), cards);
        screen.Destroy(deck.GetGameObject());
    });
    EXPECT_EQ(shots, 2);
}

// Four of the run's cards shown as obtained: a row of three and one below, the close button inert
// until the entry is over, a second press during the closing flight ignored, and OnCancel once
// after the flight into the draw pile.
TEST_F(RunRewardsTest, ObtainedCardsFlyInAndCloseIntoTheDrawPileOnce) {
    const int32_t seed = SimulatedRunSeed(200, 0);
    const managers::PackagedContent documents(CB_APP_TEST_PACKAGE);
    RewardTestArt art;
    int32_t checked = 0;
    (void)ByTaps(seed, false, [&](ingame::UIBooty&, platform::engine::World& screen, run::RunController& run, int32_t index,
                                  platform::loop::VirtualClock& clock) {
        if (index != 1) return;
        const auto read = [&documents](const std::string& address) { return documents.ReadDocument(address); };
        ingame::UICardObtain& popup = ingame::UICardObtain::Create(
            screen,
            [&screen, read](platform::engine::GameObject& parent) {
                return platform::assets::BuildPrefab(screen, "Common/CardView", platform::assets::PrefabContext{read, nullptr}, &parent).root;
            },
            &art);
        std::vector<domain::Card*> cards = run.Context().GameUserData()->Cards();
        ASSERT_GE(cards.size(), 4u);
        const size_t deckSize = cards.size();
        cards.resize(4);
        popup.DrawPile = Vector2{420, -900};
        auto shown = popup.ShowAsync(cards, &run.Context(), {});
        int32_t cancels = 0;
        popup.OnCancel = [&] { ++cancels; };
        EXPECT_EQ(popup.ShownCardCount(), 4u);
        EXPECT_FLOAT_EQ(popup.FinalPositions()[3].x, 0.0f);
        EXPECT_FALSE(popup.CloseInteractable());
        popup.Cancel();
        EXPECT_FALSE(popup.Closing()) << "the close button is inert during the entry";
        // The entry lasts 3 x 0.12 + 0.4 + 0.05 s.
        const double entry = 3 * 0.12 + 0.4 + 0.05;
        const double start = screen.Time().UnscaledTime;
        EXPECT_TRUE(clock.RunUntil([&] { return popup.EntryComplete(); }, 100000));
        EXPECT_NEAR(screen.Time().UnscaledTime - start, entry, 0.05);
        const auto& face = platform::ui::RectTransform::Of(*popup.Face(3));
        EXPECT_NEAR(face.AnchoredPosition().x, popup.FinalPositions()[3].x, 0.5);
        EXPECT_NEAR(face.AnchoredPosition().y, popup.FinalPositions()[3].y, 0.5);
        popup.Cancel();
        EXPECT_TRUE(popup.Closing());
        (void)clock.StepFrame();
        popup.Cancel();
        EXPECT_TRUE(clock.RunUntil([&] { return !popup.Shown(); }, 100000));
        (void)clock.StepFrame();
        EXPECT_EQ(cancels, 1);
        EXPECT_TRUE(shown.IsCompleted());
        EXPECT_EQ(run.Context().GameUserData()->Cards().size(), deckSize) << "showing obtained cards changes no deck";
        screen.Destroy(popup.GetGameObject());
        ++checked;
    });
    EXPECT_EQ(checked, 1);
}

}  // namespace
}  // namespace cb::app
