// One run of the sample campaign played from its first room to its result by taps on the screens
// a person sees: the run map, the reward screen and what the rewards grant, the card pick popup,
// the shop, the mystery panel, the deck viewer and the card edit popup, the revive offer, the
// result screen and its summary; the battles auto-played. It ends with the summary line (and its
// hash) of the headless run making the same choices.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/PersonsRunChoices.h"
#include "tests/app/ShippedRunData.h"
#include "app/LogLanguage.h"
#include "app/RunResultScreens.h"
#include "app/RunSession.h"
#include "app/RunSimulateCommand.h"
#include "app/ShippedTables.h"
#include "catalog/lookup/SpecManager.h"
#include "domain/card/Card.h"
#include "domain/card/CardKeyword.h"
#include "domain/dungeon/RoomIconConfig.h"
#include "domain/relic/reward/ICardPicker.h"
#include "ingame/card/CardPrefabComponents.h"
#include "ingame/card/CardView.h"
#include "ingame/hud/HudPrefabComponents.h"
#include "ingame/hud/UIRelicView.h"
#include "ingame/map/UIProceduralMap.h"
#include "ingame/picks/GameCasePorts.h"
#include "ingame/picks/PicksPrefabComponents.h"
#include "ingame/picks/SelectCard.h"
#include "ingame/picks/UICardSelect.h"
#include "ingame/result/UIInGameResult.h"
#include "ingame/result/UIResultBase.h"
#include "ingame/result/UITryAgain.h"
#include "ingame/rewards/UIBooty.h"
#include "ingame/rewards/UICardObtain.h"
#include "ingame/rewards/UICardView.h"
#include "ingame/rewards/UIManaUp.h"
#include "ingame/rooms/CardEditCases.h"
#include "ingame/rooms/EventRoom.h"
#include "ingame/rooms/UIMysteryChoicePanel.h"
#include "ingame/shop/UIGameShop.h"
#include "managers/assets/PackagedContent.h"
#include "platform/assets/Prefab.h"
#include "platform/base/Log.h"
#include "platform/base/Subscription.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ScrollRect.h"
#include "run/context/HeadlessBattleContext.h"
#include "run/controller/GameSequenceState.h"
#include "run/controller/RunController.h"
#include "run/data/GameUserData.h"
#include "run/rooms/SeededMysteryView.h"
#include "services/contracts/EconomyServices.h"
#include "tests/fixtures/NullAtlas.h"
#include "tests/fixtures/RunMapPointer.h"
#include "ui/framework/PrefabComponents.h"
#include "ui/framework/PrefabDocumentAssets.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIWidgets.h"

namespace cb::app {
namespace {

using test::RunSummaryLine;
using test::TapPoint;

// Plays one seed twice and compares the outcomes. Headless answers from inside the run, through
// callbacks the run calls when it needs a choice; ByTaps works from outside, advancing a virtual
// clock until some screen waits, tapping it and stepping a frame, until the summary is left. Both
// return a Played, whose log and Tally the test sets side by side. The comparison holds because
// the choices on both sides come from the same seed and the run's own random draws, so an extra or
// skipped draw on one side makes the two drift apart. The headless pass goes first and shows
// whether the seed reaches the needed screens.
bool InBattle(run::RunController& run) {
    const run::GameSequenceState* step = run.Sequence().CurrentState();
    return step && step->Name() == "DefaultSequenceBattle";
}

// What a run went through, counted alike on both sides where both can count it.
struct Tally {
    // MapChoices down to Revives are filled by both passes and expected to be equal, so a change
    // in how one of them is counted has to be made in Headless and in ByTaps together.
    int32_t MapChoices = 0;
    int32_t RewardScreens = 0;
    int32_t Skips = 0;
    test::ShopTally Shop;
    int32_t MysteryRooms = 0;
    int32_t Revives = 0;
    // The tapped side's own counts.
    int32_t Takes = 0;
    int32_t CardPicks = 0;
    int32_t CardPickSkips = 0;
    int32_t MysteryPicks = 0;
    int32_t Narrations = 0;
    int32_t MysteryLeaves = 0;
    int32_t Edits = 0;
    int32_t EditsLeft = 0;
    // Filled by both passes, though it stands among the tapped counts; the test requires 0 on both
    // sides.
    int32_t EditsInBattle = 0;
    int32_t RelicViews = 0;
    int32_t CardsShown = 0;
    int32_t ReviveOffers = 0;
    int32_t ResultScreens = 0;
    int32_t SummaryLeaves = 0;
    // The headless side's edit requests.
    int32_t EditsAsked = 0;
    // Copied from the counting picker; a value above 0 tells the test that this seed leads to an
    // edit the tapped pass can confirm.
    int32_t EditsConfirmable = 0;
};

struct Played {
    std::string Summary;
    // Kept apart from the summary, so that a mismatch can be traced to the first differing line.
    std::string Log;
    bool Success = false;
    Tally Count;
};

// The first object named `name` under `root`, depth first.
platform::engine::GameObject* FindNamed(platform::engine::GameObject& root, std::string_view name) {
    if (root.Name() == name) return &root;
    for (int i = 0; i < root.ChildCount(); ++i)
        if (platform::engine::GameObject* found = FindNamed(*root.Child(i), name)) return found;
    // Null when no object has exactly this name; the tap helper turns that into a failed
    // expectation, so callers pass the result on unchecked.
    return nullptr;
}

class WholeRunTapTest : public test::ShippedRunSuite {
protected:
    static void SetUpTestSuite() {
        ShippedRunSuite::SetUpTestSuite();
        // Owned by the suite through a raw static pointer and deleted in TearDownTestSuite; ByTaps
        // hands it to the map screen, so it has to exist before a test runs.
        icons_ = new domain::RoomIconConfig(domain::RoomIconConfig::Load(std::filesystem::path(CB_APP_TEST_PACKAGE) / "config" / "RoomIconConfig.json"));
        // Each registration returns a list of strings that must be empty. Comparing with an empty
        // vector prints the entries when it is not, and ASSERT leaves the set-up at the first such
        // list.
        ASSERT_EQ(ui::RegisterUiPrefabComponents(), std::vector<std::string>{});
        ASSERT_EQ(ingame::RegisterCardPrefabComponents(), std::vector<std::string>{});
        ASSERT_EQ(ingame::RegisterHudPrefabComponents(), std::vector<std::string>{});
        ASSERT_EQ(ingame::RegisterPicksPrefabComponents(), std::vector<std::string>{});
    }
    static void TearDownTestSuite() {
        delete icons_;
        // Cleared because the suite can be set up again in the same process, for example with
        // --gtest_repeat.
        icons_ = nullptr;
        ShippedRunSuite::TearDownTestSuite();
    }

    // The same choices straight on the run's seams: the map's rule, the reward rule, the shop's
    // plan, the mystery rooms' seeded bot, the run's own bot for card picks and edits, the bot
    // that revives by an ad.
    static Played Headless(int32_t seed) {
        // Each pass builds a world of its own, so nothing the headless run changed in its world is
        // there when the tapped run starts.
        RunWorld world(Lookup(), *shipped_->inputs);
        EXPECT_TRUE(world.PrimeChapterGraphs());
        platform::loop::VirtualClock clock(world.Frames(), 1000.0);
        Played played;
        test::ScriptedChooser chooser(seed);
        test::PlannedShop shop(played.Count.Shop);
        // The reward callback is made before the controller exists, so it captures this variable
        // by reference and hands on its address. It is filled after Prepare and before Enter, and
        // lives until this function returns, longer than any reward task that reads it.
        run::RunController* controller = nullptr;
        RunParams params;
        params.Seed = seed;
        params.Log = true;
        params.ReviveByAd = true;
        params.PathChooser = &chooser;
        params.Shop = &shop;
        params.TakeRewards = [seed, &controller, &played](run::BootySession& session, domain::IBattleContext* context) {
            ++played.Count.RewardScreens;
            return test::ScriptedTake(seed, &controller, session, context, &played.Count.Skips);
        };
        // Runs once for each mystery room, which is what makes the count right. ByTaps builds the
        // same bot from the same room seed to learn which option to tap.
        params.MakeMysteryView = [&played](int32_t roomSeed) -> std::unique_ptr<domain::IMysteryView> {
            ++played.Count.MysteryRooms;
            return std::make_unique<run::SeededMysteryView>(roomSeed);
        };
        auto run = world.Prepare(params);
        EXPECT_TRUE(run->Started());
        // EXPECT does not leave the function, and ASSERT cannot be used in one that returns a
        // value, so the early return is written out; the controller is not touched when the run
        // did not start.
        if (!run->Started()) return played;
        controller = &run->Controller();
        run::HeadlessBattleContext& context = run->Controller().Context();
        // Wraps the context's own ports, and so adds counting to the bot's answers. The predicate
        // looks at the current sequence step when asked, which tells a deck edit during a battle
        // from one between rooms.
        test::CountingPicker picker(context.CasePorts(), [controller] { return InBattle(*controller); });
        context.SetPicker(&picker);
        run->Enter();
        // False when the bound is used up before the run ends. That is not asserted here but
        // passed to Finish, so it becomes part of the outcome.
        const bool ended = clock.RunUntil([&] { return run->Ended(); }, 4000000);
        // The result's presentation (the recorder) ends within the frame after.
        (void)clock.StepFrame();
        // Reward screens, skips, mystery rooms and the shop were counted while the run went on;
        // the rest is collected here from the chooser, the controller and the picker.
        played.Count.MapChoices = chooser.choices;
        played.Count.Revives = run->Controller().Revives();
        played.Count.EditsAsked = picker.asked;
        played.Count.EditsConfirmable = picker.confirmable;
        played.Count.EditsInBattle = picker.inBattle;
        played.Success = run->Controller().EndedInSuccess();
        // The scheduler stops first, so that no suspended task can resume and ask for the picker
        // after it has been taken away.
        world.Frames().Scheduler().Shutdown();
        // The picker is a local declared after the run and is destroyed before it, so the context
        // must not keep pointing at it.
        context.SetPicker(nullptr);
        RunOutcome outcome = run->Finish(ended);
        played.Log = std::move(outcome.Log);
        // A moved-from string has unspecified contents. Clearing it makes RunSummaryLine see an
        // empty log in both passes, whatever the move left behind.
        outcome.Log.clear();
        played.Summary = RunSummaryLine(seed, outcome);
        return played;
    }

    // The run on its screens, every choice a tap of the person who chooses as the headless run
    // above does.
    static Played ByTaps(int32_t seed) {
        RunWorld world(Lookup(), *shipped_->inputs);
        EXPECT_TRUE(world.PrimeChapterGraphs());
        platform::engine::World screen;
        platform::engine::Engine engine(world.Frames(), screen);
        platform::ui::EventSystem events(screen);
        platform::loop::VirtualClock clock(world.Frames(), 1000.0);
        const managers::PackagedContent documents(CB_APP_TEST_PACKAGE);
        // Holds a reference to `documents`, and the lambdas that copy it hold the same reference,
        // so `documents` has to outlive the popups and screens built through it.
        const auto read = [&documents](const std::string& address) { return documents.ReadDocument(address); };
        // Answers every text key with nothing; no choice below depends on what a label says.
        const auto text = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
        const auto makeFace = [&screen, read](platform::engine::GameObject& parent) {
            return platform::assets::BuildPrefab(screen, "Common/CardView", platform::assets::PrefabContext{read, nullptr}, &parent).root;
        };
        ui::PrefabDocumentAssets assets(screen, read, nullptr, text);
        // The address is taken by value because this is a coroutine: its parameters are copied
        // into its frame, whereas a reference could outlast the caller's string.
        ui::UIManager popups(screen, assets, [&documents](std::string address) -> platform::async::Task<bool> {
            co_return documents.Resolve(address).has_value();
        });
        testfixtures::NullAtlas atlas;

        ingame::UIProceduralMap& map = ingame::UIProceduralMap::Create(screen, icons_);
        ingame::UIBooty& booty = ingame::UIBooty::Create(screen);
        ingame::UIGameShop& shop = ingame::UIGameShop::Create(screen);
        ingame::UIMysteryChoicePanel& panel = ingame::UIMysteryChoicePanel::Create(screen);
        ingame::UICardView& viewer = ingame::UICardView::Create(screen, makeFace, &atlas);
        ingame::UICardEditPopup& editPopup = ingame::UICardEditPopup::Create(screen, makeFace, &atlas);
        ingame::UICardObtain& obtain = ingame::UICardObtain::Create(screen, makeFace, &atlas);
        ingame::UIRelicView* relicView = nullptr;
        // The popup manager creates the relic view itself, so this is how the pass gets hold of
        // it: every opened popup is looked at and the cast keeps those of that type.
        const Subscription opened = popups.PopupOpened().Subscribe([&relicView](ui::UIPopup& popup) {
            if (auto* view = dynamic_cast<ingame::UIRelicView*>(&popup)) relicView = view;
        });

        // Declared after the world, the popups and the screens, so it is destroyed before them. It
        // is still null when the result wiring is made, which is why that wiring looks it up
        // through a reference at each call.
        std::unique_ptr<PlayedRun> run;
        const std::unique_ptr<services::IAdService> ads = MakeDesktopAdService(Lookup());
        // Set by the result screens once the person leaves; it ends the tapping loop, and the
        // final check requires it.
        bool left = false;
        RunResultWiring wiring;
        wiring.World = &screen;
        wiring.Lookup = &Lookup();
        wiring.Run = [&run]() -> run::RunController* { return run && run->Started() ? &run->Controller() : nullptr; };
        wiring.Ad = ads.get();
        wiring.Left = [&left] { left = true; };
        RunResultScreens results(std::move(wiring));

        Played played;
        // Null until the controller exists. The mystery callback captures the variable itself, so
        // it reads the value set further down; that has to happen before Enter, when rooms can
        // open.
        run::HeadlessBattleContext* context = nullptr;
        // The seeded bot of the mystery room on screen: what it would pick is what the person taps.
        std::optional<run::SeededMysteryView> mysteryBot;
        RunParams params;
        params.Seed = seed;
        params.Log = true;
        params.PathChooser = &map;
        params.Shop = &shop;
        // ReviveByAd is not set in this pass: the revive comes from tapping the continue button of
        // this offer, and the ad service behind it is the one given to the wiring.
        params.ReviveOffer = &results.ReviveOffer();
        params.Results = &results.Results();
        params.TakeRewards = [&booty, &played](run::BootySession& session, domain::IBattleContext* at) {
            ++played.Count.RewardScreens;
            return booty.TakeAsync(session, at);
        };
        params.MakeMysteryView = [&](int32_t roomSeed) {
            // Replaces the bot of the room before. The pick branch needs a bot to be present, so
            // it is made before the panel opens the room.
            mysteryBot.emplace(roomSeed);
            ++played.Count.MysteryRooms;
            return panel.OpenRoom(context);
        };
        run = world.Prepare(params);
        EXPECT_TRUE(run->Started());
        if (!run->Started()) return played;
        run::RunController& controller = run->Controller();
        context = &controller.Context();
        ingame::CardEditPorts edits(viewer, editPopup, context->CasePorts(), context->GameUserData(), context);
        ingame::UICardSelect* pickPopup = nullptr;
        int32_t pickOpenings = 0;
        ingame::GameCasePorts ports(
            popups,
            [&](ingame::UICardSelect& popup) {
                popup.Construct(&assets, &atlas, text);
                popup.SetOfferSources(context->OfferSources());
                pickPopup = &popup;
                // Counts how often a pick popup was set up, which lets pickWaits recognise a new
                // popup even when it starts at the same pick number as the last one.
                ++pickOpenings;
            },
            edits, context->CasePorts());
        ingame::GameCasePorts::Screens grants;
        grants.RelicPopups = &popups;
        grants.ManaUp = [&screen, read](std::string_view address) -> Result<platform::engine::GameObject*> {
            platform::assets::PrefabBuild made = platform::assets::BuildPrefab(screen, std::string(address), platform::assets::PrefabContext{read, nullptr});
            // A failed build is reported with its first error text instead of handing a null root
            // to the caller.
            if (!made.Ok()) return Result<platform::engine::GameObject*>::Failure(made.errors.front().Text());
            return Result<platform::engine::GameObject*>::Success(made.root);
        };
        grants.ManaUpRelease = [&screen](platform::engine::GameObject& go) { screen.Destroy(go); };
        grants.CardObtain = &obtain;
        grants.CardContext = context;
        ports.SetScreens(std::move(grants));
        // The same ports object serves as picker and as reward effects. Both are set before Enter,
        // so the first room already uses the screens, and both are cleared again after the
        // scheduler has stopped.
        context->SetPicker(&ports);
        context->SetRewardFx(&ports);
        run->Enter();

        // A tap on an object on the screen; false when it is not there (the tap may close it).
        const auto tap = [&events](platform::engine::GameObject* target) {
            // A target that is null or inactive fails the test but does not stop it. Most callers
            // go on and let the loop find out; the reward branch uses the result to leave the
            // loop.
            const bool there = target && target->ActiveInHierarchy();
            EXPECT_TRUE(there);
            if (there) events.Tap(0, TapPoint(*target));
            return there;
        };
        // Each screen once it waits for the person.
        int32_t pickOpeningDone = 0;
        // Together with pickOpeningDone, marks the last pick answered. After opening 1, pick 0 is
        // tapped the pair is (1, 0): the popup waits again at pick 1, or at pick 0 of opening 2,
        // but not while it still shows the pick just answered.
        int32_t pickDone = -1;
        const auto pickWaits = [&] {
            // The pointer keeps the last popup even after it closed, so IsOpen is asked before
            // anything is read through it.
            return pickPopup && popups.IsOpen(ingame::UICardSelect::Key) && pickPopup->RowReady() &&
                   (pickOpenings != pickOpeningDone || pickPopup->Session()->CurrentPick() != pickDone);
        };
        // The callback is set while the viewer still wants a card, so an empty one means the
        // choice has been made even if the viewer is still on screen.
        const auto viewerWaits = [&] { return edits.Running() && viewer.Shown() && viewer.OnSelectResultCard; };
        const auto relicWaits = [&] { return relicView && popups.IsOpen(ingame::UIRelicView::Key); };
        const auto obtainWaits = [&] { return obtain.Shown() && obtain.CloseInteractable(); };
        const auto offerWaits = [&] { return results.TryAgain().Shown() && !results.TryAgain().Countdown()->Resolved(); };
        const auto resultWaits = [&](ingame::UIResultBase& r) { return r.Shown() && r.Session() && !r.Session()->Exiting(); };
        const auto summaryWaits = [&] { return results.Summary().Shown() && results.Summary().LeaveInteractable(); };
        // Has to match the branches of the loop below. A screen left out here ends the pass as if
        // nothing waited; one listed here without a branch spins the loop until its guard runs
        // out.
        const auto anyWaits = [&] {
            return pickWaits() || panel.AwaitingTouch() || (panel.AwaitingPick() && mysteryBot) || panel.AwaitingEnd() || viewerWaits() ||
                   editPopup.Shown() || relicWaits() || obtainWaits() || map.AwaitingChoice() || booty.AwaitingTap() || shop.AwaitingTap() ||
                   offerWaits() || resultWaits(results.Success()) || resultWaits(results.Fail()) || summaryWaits();
        };
        // The reward screen on show: its takes given back, by slot.
        int32_t rewardScreenShown = 0;
        std::vector<int32_t> givenBack;
        std::vector<bool> tried;
        std::string stopped;
        // The guard bounds the number of answers. If it runs out, `stopped` stays empty and the
        // final message says the summary was not left.
        for (int guard = 0; guard < 20000 && !left; ++guard) {
            if (!clock.RunUntil(anyWaits, 4000000)) {
                stopped = "nothing waits for the person";
                break;
            }
            // A canvas made during the run is laid out on the reference screen too.
            std::vector<platform::ui::Canvas*> canvases;
            // Repeated in every round before any tap, because popups appear as the run goes on and
            // a tap point is computed from where its object lies on screen.
            platform::ui::Canvas::SortingCanvases(screen, canvases);
            for (platform::ui::Canvas* canvas : canvases)
                if (canvas->IsRootCanvas()) canvas->SetScreenSize({1080, 2160});

            // Several conditions can hold in the same round, so the order of the branches decides
            // which screen is answered first. A screen that covers others belongs above them.
            if (relicWaits()) {
                // What a take granted shows over the other screens; the person closes it first.
                ++played.Count.RelicViews;
                (void)tap(FindNamed(relicView->GetGameObject(), "CloseButton"));
                // Forgotten at once, so a view that is still closing is not counted and tapped a
                // second time; the next relic popup sets it again.
                relicView = nullptr;
            } else if (obtainWaits()) {
                ++played.Count.CardsShown;
                (void)tap(obtain.CloseButton());
                // The cards fly into the draw pile; the person taps on once they are gone.
                EXPECT_TRUE(clock.RunUntil([&] { return !obtain.Shown(); }, 100000));
            } else if (pickWaits()) {
                // Noted before the tap, since the tap can move the session on to its next pick.
                pickOpeningDone = pickOpenings;
                pickDone = pickPopup->Session()->CurrentPick();
                const std::vector<ingame::SelectCard*>& cards = pickPopup->Cards();
                if (cards.empty()) {
                    (void)tap(&pickPopup->CloseButton()->GetGameObject());
                    ++played.Count.CardPickSkips;
                } else {
                    // Exactly one draw from the run's own random stream for each pick. An extra
                    // draw would shift every later choice away from the headless run; the empty
                    // popup above takes none.
                    ingame::SelectCard* chosen = cards[test::BotDraw(context->CasePorts().ChoiceRandom(), cards.size())];
                    (void)tap(&chosen->Slot().View()->GetGameObject());
                    EXPECT_EQ(pickPopup->Selected(), chosen) << "the tap selects the card";
                    (void)clock.StepFrame();
                    // The selected card's select button takes it.
                    (void)tap(&chosen->Slot().SelectButton()->GetGameObject());
                    ++played.Count.CardPicks;
                }
            } else if (panel.AwaitingTouch()) {
                (void)tap(&panel.GetGameObject());
                ++played.Count.Narrations;
            } else if (panel.AwaitingPick() && mysteryBot) {
                // The bot is told only what the panel shows: one entry for each slot, grey where
                // the slot is dimmed.
                std::vector<domain::MROption> options(panel.SlotCount());
                for (size_t i = 0; i < options.size(); ++i)
                    options[i].State = panel.Slot(i)->IsDimmed() ? domain::MROptionState::Gray : domain::MROptionState::Active;
                auto choosing = mysteryBot->PickAsync(options, {});
                // The result is read without waiting, so this relies on the seeded bot answering
                // within the call. The cast also turns a negative answer into a huge index, which
                // the range check below catches: -1 is then past any slot count.
                const auto index = static_cast<size_t>(choosing.Result());
                if (index >= panel.SlotCount()) {
                    stopped = "the panel shows a choice the bot would not make";
                    break;
                }
                (void)tap(&panel.Slot(index)->GetGameObject());
                EXPECT_EQ(panel.Selected(), panel.Slot(index)) << "the tap selects the option";
                (void)clock.StepFrame();
                // The selected option's select button confirms it.
                (void)tap(panel.Slot(index)->ConfirmButton());
                ++played.Count.MysteryPicks;
            } else if (panel.AwaitingEnd()) {
                (void)tap(&panel.Slot(0)->GetGameObject());
                // Once the room has ended, its first slot is the way out.
                ++played.Count.MysteryLeaves;
            } else if (viewerWaits()) {
                const run::CardEditKind kind = *edits.Running();
                if (InBattle(controller)) ++played.Count.EditsInBattle;
                const bool botEdits = kind == run::CardEditKind::Enhance || kind == run::CardEditKind::Remove || kind == run::CardEditKind::Change;
                if (!botEdits || viewer.ShownCardCount() == 0) {
                    // The bot declines cost and keyword edits, and has nothing to take from none.
                    (void)tap(viewer.CloseButton());
                    ++played.Count.EditsLeft;
                } else {
                    // One draw, as for a card pick. Scroll position 1 is the top and 0 the bottom:
                    // if Columns were 3, card 7 of 10 would be in row 2 of a last row 3, giving 1
                    // - 2/3, about 0.33. The lower bound of 1 avoids dividing by zero when all
                    // cards fit in one row.
                    const size_t index = test::BotDraw(context->CasePorts().ChoiceRandom(), viewer.ShownCardCount());
                    // The viewer scrolled to the card's row, then the card tapped.
                    viewer.ScrollView()->SetVerticalNormalizedPosition(
                        1.0f - static_cast<float>(index / ingame::UICardView::Columns) /
                                   std::max(1.0f, static_cast<float>((viewer.ShownCardCount() - 1) / ingame::UICardView::Columns)));
                    (void)clock.StepFrame();
                    (void)tap(viewer.FaceObject(index));
                    // Still set, so the tap chose nothing. The same point is cast again to name
                    // the object that took it, as a path from the root, and the loop stops instead
                    // of tapping the same place for ever.
                    if (viewer.OnSelectResultCard) {
                        const platform::ui::RaycastHit hit = events.Raycast(TapPoint(*viewer.FaceObject(index)));
                        std::string path;
                        for (platform::engine::GameObject* go = hit.gameObject; go; go = go->Parent()) path = go->Name() + "/" + path;
                        stopped = "the tap on the face lands on " + path;
                        break;
                    }
                }
            } else if (editPopup.Shown()) {
                // An edit takes two rounds: select in the Start state, then OK in the next. It is
                // counted at OK, so one edit counts once.
                if (std::string(editPopup.StateName()) == "Start") {
                    (void)tap(editPopup.SelectButton());
                } else {
                    (void)tap(editPopup.OkButton());
                    ++played.Count.Edits;
                }
            } else if (map.AwaitingChoice()) {
                const domain::ProceduralMapSession& session = *controller.Field().Session();
                const std::vector<domain::MapNode*> offered = controller.GetAvailableNextNodes();
                domain::MapNode* pick = offered[static_cast<size_t>(test::PersonsPick(seed, session, static_cast<int32_t>(offered.size())))];
                // The map scrolls, so the room needs a point that is visible now; the tap goes to
                // that point and not through the helper. Checking SelectedNode afterwards catches
                // a tap that landed on another room.
                const auto at = testfixtures::VisiblePoint(map, pick->Id());
                if (!at) {
                    stopped = "room " + std::to_string(pick->Id()) + " is not on the screen";
                    break;
                }
                events.Tap(0, *at);
                EXPECT_EQ(map.SelectedNode(), pick);
                ++played.Count.MapChoices;
            } else if (booty.AwaitingTap()) {
                const run::BootySession* session = booty.Session();
                // A new reward screen is recognised by the counter that TakeRewards raises, not by
                // its session, and the notes on each slot start over with it.
                if (rewardScreenShown != played.Count.RewardScreens) {
                    // A new screen: every slot open, one per reward.
                    rewardScreenShown = played.Count.RewardScreens;
                    givenBack.assign(session->Total(), 0);
                    tried.assign(session->Total(), false);
                    EXPECT_EQ(booty.SlotCount(), session->Total());
                }
                const int32_t first = session->FirstAvailable();
                // A negative index means no slot is open; it is checked before the cast to size_t
                // would turn it into a huge one.
                if (first < 0) {
                    stopped = "the reward screen waits with no reward open";
                    break;
                }
                const auto index = static_cast<size_t>(first);
                // A take given back leaves the slot open: counted when the person comes back to it.
                if (tried[index]) {
                    ++givenBack[index];
                    tried[index] = false;
                }
                platform::engine::GameObject* target = nullptr;
                // A skippable reward is skipped as soon as one take was given back, or at once
                // when the seeded rule says so. The rule depends on the run seed, the room, the
                // chapter and the slot, so its answer does not change between rounds.
                if (session->IsSkippable(index) &&
                    (givenBack[index] > 0 || test::PersonSkips(seed, test::RoomNodeId(controller), test::RoomChapter(controller), index))) {
                    target = booty.SkipButton(index);
                    ++played.Count.Skips;
                } else if (givenBack[index] >= 2) {
                    // Reached by a reward that is not skippable: two takes tapped and given back
                    // make givenBack 2, and the third round presses the skip button. This is not
                    // added to Skips, which counts chosen skips.
                    target = booty.SkipButton(index);
                } else {
                    // Every other take through the take button, which takes the first open slot.
                    target = (played.Count.Takes % 2 == 1) ? booty.GetButton() : booty.SlotObject(index);
                    tried[index] = true;
                    // Counts taps, including takes given back, and its parity picks the way to
                    // tap: take 0 uses the slot, take 1 the button, also across screens. Both
                    // reach the same reward, because `index` is the first open slot.
                    ++played.Count.Takes;
                }
                if (!tap(target)) {
                    stopped = "the reward slot " + std::to_string(index) + " of " + std::to_string(session->Total()) + " cannot be tapped (" +
                              (target ? (target->ActiveSelf() ? "inactive parent" : "inactive") : "none") + ", screen " +
                              (booty.Shown() ? "shown" : "hidden") + ", map " + (map.AwaitingChoice() ? "waits" : "idle") + ")";
                    break;
                }
                EXPECT_TRUE(booty.Refusal().empty()) << booty.Refusal();
            } else if (shop.AwaitingTap()) {
                ++played.Count.Shop.Visits;
                const run::ShopSession& session = *shop.Session();
                for (const test::ShopStep step : test::kShopPlan) {
                    // Asked again at every step, because a purchase or reroll made a moment ago
                    // can change what the next step is able to do.
                    if (test::StateOf(session, step) != test::StepState::Doable) continue;
                    const size_t i = test::StepIndex(session, step);
                    // Read before the tap; a version that stays the same afterwards means the tap
                    // changed nothing in the shop.
                    const int32_t version = session.Version();
                    (void)tap(step == test::ShopStep::Reroll ? shop.RerollButton() : test::IsCard(step) ? shop.CardBuyButton(i) : shop.RelicBuyButton(i));
                    EXPECT_TRUE(shop.Refusal().empty()) << shop.Refusal();
                    EXPECT_NE(session.Version(), version) << "the tap bought or rerolled";
                    ++(step == test::ShopStep::Reroll ? played.Count.Shop.Rerolls : played.Count.Shop.Purchases);
                }
                (void)tap(shop.LeaveButton());
            } else if (offerWaits()) {
                ++played.Count.ReviveOffers;
                (void)tap(results.TryAgain().ContinueButton());
            } else if (resultWaits(results.Success()) || resultWaits(results.Fail())) {
                // The cast to the common base gives both sides of the conditional one type, so a
                // single reference can name either screen.
                ingame::UIResultBase& shown = resultWaits(results.Success()) ? static_cast<ingame::UIResultBase&>(results.Success()) : results.Fail();
                EXPECT_EQ(results.Success().Shown(), controller.EndedInSuccess());
                ++played.Count.ResultScreens;
                (void)tap(shown.ExitButton());
            } else if (summaryWaits()) {
                ++played.Count.SummaryLeaves;
                (void)tap(results.Summary().LeaveButton());
            }
            (void)clock.StepFrame();
        }
        EXPECT_TRUE(left) << "seed " << seed << ": " << (stopped.empty() ? "the summary was not left" : stopped) << " in "
                          << (controller.Sequence().CurrentState() ? controller.Sequence().CurrentState()->Name() : "no step");
        if (controller.StuckReport()) ADD_FAILURE() << *controller.StuckReport();
        played.Count.Revives = controller.Revives();
        played.Success = controller.EndedInSuccess();
        // Taken before the scheduler shuts down, so it tells how the run itself stood and not what
        // the shutdown did to it.
        const bool ended = run->Ended();
        // The run's tasks end while the screens they may hold still live.
        world.Frames().Scheduler().Shutdown();
        // The ports are a local destroyed before the run, so both of the context's pointers to
        // them are cleared before Finish.
        context->SetPicker(nullptr);
        context->SetRewardFx(nullptr);
        RunOutcome outcome = run->Finish(ended);
        played.Log = std::move(outcome.Log);
        outcome.Log.clear();
        played.Summary = RunSummaryLine(seed, outcome);
        return played;
    }

    static domain::RoomIconConfig* icons_;
};
domain::RoomIconConfig* WholeRunTapTest::icons_ = nullptr;

// The run's log without the line of the deck it starts with: a chooser that answers at once
// enters the first room before that line is written, a person's map after it.
std::string RoomsAndBattles(const std::string& log) {
    std::istringstream in(log);
    std::string out;
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test. Each kept line gets a newline, so a missing one at the end of a log makes no
    // difference.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("  deck ", 0) != 0) out += line + "\n";
    return out;
}

// The first line where two run logs differ, with the line before it.
std::string FirstDifference(const std::string& headless, const std::string& tapped) {
    std::istringstream x(headless), y(tapped);
    std::string lx, ly, before;
    for (int line = 1;; ++line) {
        // Both streams are read before either result is looked at, so they stay on the same line
        // number even when one log ends first.
        const bool gx = static_cast<bool>(std::getline(x, lx));
        const bool gy = static_cast<bool>(std::getline(y, ly));
        if (!gx && !gy) return "no line differs";
        if (!gx || !gy || lx != ly)
            return "line " + std::to_string(line) + " after '" + before + "': headless '" + (gx ? lx : "<end>") + "', tapped '" +
                   (gy ? ly : "<end>") + "'";
        before = lx;
    }
}

// Runs whose seeds reach every screen kind: a shop where the plan buys, a mystery room, a deck
// edit to confirm, a death and its revive. None asks for a deck edit during a battle (a relic's
// card swap): that edit lets the battle go on while the person chooses, so a tapped run would
// follow the person's pace and no headless run.
TEST_F(WholeRunTapTest, AWholeRunPlayedByTapsEndsAsTheHeadlessRunMakingTheSameChoices) {
    for (const int32_t index : {708, 726}) {
        const int32_t seed = SimulatedRunSeed(index, 0);
        SCOPED_TRACE(seed);
        const Played headless = Headless(seed);
        const Tally& h = headless.Count;
        // These checks look at the seed rather than at the screens, and they end the test before
        // the longer tapped pass when the seed no longer reaches what is needed.
        ASSERT_EQ(h.EditsInBattle, 0) << "a deck edit during a battle: choose another seed";
        ASSERT_GT(h.Shop.Purchases, 0) << "no purchase: choose another seed";
        ASSERT_GT(h.MysteryRooms, 0) << "no mystery room: choose another seed";
        ASSERT_GT(h.EditsConfirmable, 0) << "no deck edit: choose another seed";
        ASSERT_EQ(h.Revives, 1) << "no death: choose another seed";

        const Played tapped = ByTaps(seed);
        const Tally& t = tapped.Count;
        EXPECT_EQ(tapped.Summary, headless.Summary) << FirstDifference(RoomsAndBattles(headless.Log), RoomsAndBattles(tapped.Log));
        EXPECT_EQ(RoomsAndBattles(tapped.Log), RoomsAndBattles(headless.Log)) << FirstDifference(RoomsAndBattles(headless.Log), RoomsAndBattles(tapped.Log));
        EXPECT_EQ(tapped.Success, headless.Success);
        // The same screens, answered alike.
        EXPECT_EQ(t.MapChoices, h.MapChoices);
        EXPECT_EQ(t.RewardScreens, h.RewardScreens);
        EXPECT_EQ(t.Skips, h.Skips);
        EXPECT_EQ(t.Shop.Visits, h.Shop.Visits);
        EXPECT_EQ(t.Shop.Purchases, h.Shop.Purchases);
        EXPECT_EQ(t.Shop.Rerolls, h.Shop.Rerolls);
        EXPECT_EQ(t.MysteryRooms, h.MysteryRooms);
        EXPECT_EQ(t.Revives, h.Revives);
        EXPECT_EQ(t.EditsInBattle, 0);
        // Every screen kind was met and tapped.
        EXPECT_GT(t.CardPicks, 0);
        EXPECT_GT(t.RelicViews, 0);
        EXPECT_GT(t.MysteryPicks + t.Narrations, 0);
        EXPECT_GT(t.MysteryLeaves, 0);
        EXPECT_GT(t.Edits, 0) << "a deck edit confirmed on its popup";
        // One offer for the one revive: the continue button was pressed once and the run did not
        // come back to the offer.
        EXPECT_EQ(t.ReviveOffers, 1);
        EXPECT_EQ(t.ResultScreens, 1);
        EXPECT_EQ(t.SummaryLeaves, 1);
        // The person's map and rewards make another run than the bots': the comparison is not
        // of `simulate`'s run twice.
        RunWorld bot(Lookup(), *shipped_->inputs);
        ASSERT_TRUE(bot.PrimeChapterGraphs());
        RunParams params;
        params.Seed = seed;
        // Kept as in the headless pass, while the path chooser, shop, reward rule and mystery view
        // are left out, so that a different summary comes from the choices and not from the
        // revive.
        params.ReviveByAd = true;
        EXPECT_NE(RunSummaryLine(seed, bot.PlayHeadless(params)), headless.Summary);
    }
}

}  // namespace
}  // namespace cb::app
