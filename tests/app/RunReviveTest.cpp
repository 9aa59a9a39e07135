// Runs of the sample campaign in which the hero dies and the person revives by a tap on the
// revive offer, then leaves the result and its summary by taps, against the same runs played
// headless by the bot that revives; the chapters' routes the run records; the summary of a
// played run as the person sees it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/ShippedRunData.h"
#include "app/LogLanguage.h"
#include "app/RunResultScreens.h"
#include "app/RunSession.h"
#include "app/RunSimulateCommand.h"
#include "app/ShippedTables.h"
#include "catalog/lookup/SpecManager.h"
#include "domain/dungeon/MapNode.h"
#include "domain/dungeon/RoomType.h"
#include "ingame/result/UIInGameResult.h"
#include "ingame/result/UIResultBase.h"
#include "ingame/result/UITryAgain.h"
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
#include "run/controller/RunController.h"
#include "run/field/GameProceduralMapHandler.h"
#include "run/rooms/ResultSession.h"
#include "services/contracts/EconomyServices.h"
#include "tests/fixtures/render/Golden.h"

namespace cb::app {
namespace {

std::string ReviveRunSummary(int32_t seed, RunOutcome outcome) {
    std::ostringstream out, err;
    RunSummary summary(1, out, err);
    EXPECT_TRUE(summary.Take(0, seed, outcome)) << err.str();
    summary.Print();
    return out.str();
}

class RunReviveTest : public test::ShippedRunSuite {
protected:

    struct Played {
        std::string Summary;
        int32_t Revives = 0;
        int32_t Offers = 0;
        bool Ended = false;
        // The routes the run recorded, chapter by chapter, and the rooms it went through.
        std::vector<int32_t> RouteLengths;
        int32_t RoomsVisited = 0;
        // The type code of the enemy the failure screen hinted at ("": none stood).
        std::string Killer;
        bool Hinted = false;
    };

    Played Headless(int32_t seed) {
        RunWorld world(Lookup(), *shipped_->inputs);
        EXPECT_TRUE(world.PrimeChapterGraphs());
        platform::loop::VirtualClock clock(world.Frames(), 1000.0);
        RunParams params;
        params.Seed = seed;
        params.ReviveByAd = true;
        auto run = world.Begin(params);
        EXPECT_TRUE(run->Started());
        Played played;
        played.Ended = clock.RunUntil([&] { return run->Ended(); }, 4000000);
        // The result's presentation (the recorder) ends within the frame after.
        (void)clock.StepFrame();
        played.Revives = run->Controller().Revives();
        for (const auto& [chapter, route] : run->Controller().ChapterRoutes()) played.RouteLengths.push_back(static_cast<int32_t>(route.size()));
        played.Summary = ReviveRunSummary(seed, run->Finish(played.Ended));
        return played;
    }

    static void Tap(platform::ui::EventSystem& events, platform::engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        ASSERT_TRUE(go->ActiveInHierarchy());
        const auto corners = platform::ui::RectTransform::Of(*go).GetWorldCorners();
        const Vector2 mid{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
        const platform::ui::Canvas* canvas = go->Root().GetComponent<platform::ui::Canvas>();
        events.Tap(0, platform::ui::EventSystem::WorldToScreenPoint(canvas ? canvas->EventCamera() : nullptr, mid));
    }

    // The run with the revive offer and the result screens for the person; `atSummary` sees the
    // summary once it stands.
    template <class AtSummary>
    Played ByTaps(int32_t seed, AtSummary atSummary) {
        RunWorld world(Lookup(), *shipped_->inputs);
        EXPECT_TRUE(world.PrimeChapterGraphs());
        platform::engine::World screen;
        platform::engine::Engine engine(world.Frames(), screen);
        platform::ui::EventSystem events(screen);
        platform::loop::VirtualClock clock(world.Frames(), 1000.0);
        std::unique_ptr<PlayedRun> run;
        const std::unique_ptr<services::IAdService> ads = MakeDesktopAdService(Lookup());
        int32_t deletes = 0;
        bool left = false;
        RunResultWiring wiring;
        wiring.World = &screen;
        wiring.Lookup = &Lookup();
        wiring.Run = [&run]() -> run::RunController* { return run && run->Started() ? &run->Controller() : nullptr; };
        wiring.Ad = ads.get();
        wiring.DeleteSave = [&deletes] { ++deletes; };
        wiring.Left = [&left] { left = true; };
        RunResultScreens screens(std::move(wiring));
        RunParams params;
        params.Seed = seed;
        params.ReviveOffer = &screens.ReviveOffer();
        params.Results = &screens.Results();
        run = world.Begin(params);
        EXPECT_TRUE(run->Started());
        Played played;
        ingame::UIResultBase* shownResult = nullptr;
        for (int guard = 0; guard < 50 && !left; ++guard) {
            // Each screen once it waits for the person (an answered one closes on the next frame).
            const auto offerOpen = [&] { return screens.TryAgain().Shown() && !screens.TryAgain().Countdown()->Resolved(); };
            const auto resultOpen = [&](ingame::UIResultBase& r) { return r.Shown() && r.Session() && !r.Session()->Exiting(); };
            const auto summaryOpen = [&] { return screens.Summary().Shown() && screens.Summary().LeaveInteractable(); };
            const bool reached = clock.RunUntil(
                [&] { return offerOpen() || resultOpen(screens.Success()) || resultOpen(screens.Fail()) || summaryOpen(); }, 4000000);
            if (!reached) break;
            if (offerOpen()) {
                ++played.Offers;
                EXPECT_EQ(screens.TryAgain().CountText(), "10");
                ingame::UITryAgain& offer = screens.TryAgain();
                EXPECT_NE(offer.EnemyShown(), offer.FallbackShown()) << "the enemy or the fallen hero, never both";
                if (offer.EnemyShown()) {
                    EXPECT_EQ(offer.EnemyText().find("Code."), std::string::npos) << offer.EnemyText();
                    EXPECT_FALSE(run->Controller().Revive().IsNonCombatDeath());
                    // Every enemy of the sample campaign has its portrait in the shipped enemy
                    // atlas, read from the graph the run already loaded.
                    const std::vector<domain::Creature*> alive = run->Controller().Field().AliveEnemies();
                    EXPECT_TRUE(offer.PortraitResolved());
                    EXPECT_EQ(offer.PortraitShown(), "Common/Enemy/" + run::DeadRoomEnemy::SelectEnemyCode(&alive));
                }
                Tap(events, screens.TryAgain().ContinueButton());
            } else if (resultOpen(screens.Success()) || resultOpen(screens.Fail())) {
                shownResult = resultOpen(screens.Success()) ? static_cast<ingame::UIResultBase*>(&screens.Success()) : &screens.Fail();
                EXPECT_EQ(screens.Success().Shown(), run->Controller().EndedInSuccess());
                if (shownResult == &screens.Fail()) {
                    // The hint names the killer's behaviour exactly when its graph names one (the
                    // shipped Orc, Goblin and Shaman do).
                    ingame::UIFail& fail = screens.Fail();
                    EXPECT_TRUE(clock.RunUntil([&] { return fail.WeakInfoResolved(); }, 100000));
                    const std::vector<domain::Creature*> alive = run->Controller().Field().AliveEnemies();
                    played.Killer = run::DeadRoomEnemy::SelectEnemyCode(&alive);
                    const bool named = played.Killer == "Orc" || played.Killer == "Goblin" || played.Killer == "Shaman";
                    const bool hinted = !run->Controller().Revive().IsNonCombatDeath() && named;
                    played.Hinted = played.Hinted || hinted;
                    EXPECT_EQ(fail.WeakInfoShown(), hinted) << played.Killer;
                    if (hinted) {
                        EXPECT_FALSE(fail.WeakDesc().empty());
                        EXPECT_EQ(fail.WeakDesc().find("Code."), std::string::npos) << fail.WeakDesc();
                    }
                }
                Tap(events, shownResult->ExitButton());
            } else {
                atSummary(screens.Summary(), screen, run->Controller());
                Tap(events, screens.Summary().LeaveButton());
            }
            (void)clock.StepFrame();
        }
        EXPECT_TRUE(left) << "the summary's leave ends the result";
        EXPECT_NE(shownResult, nullptr);
        EXPECT_EQ(deletes, 1);
        played.Ended = run->Ended();
        played.Revives = run->Controller().Revives();
        for (const auto& [chapter, route] : run->Controller().ChapterRoutes()) played.RouteLengths.push_back(static_cast<int32_t>(route.size()));
        played.Summary = ReviveRunSummary(seed, run->Finish(played.Ended));
        world.Frames().Scheduler().Shutdown();
        return played;
    }

};

// The first seeds whose hero dies at least once when the bot revives.
std::vector<int32_t> SeedsWithADeath(const std::function<int32_t(int32_t)>& revivesOf, int32_t wanted) {
    std::vector<int32_t> seeds;
    for (int32_t i = 0; i < 40 && static_cast<int32_t>(seeds.size()) < wanted; ++i) {
        const int32_t seed = SimulatedRunSeed(500 + i, 0);
        if (revivesOf(seed) > 0) seeds.push_back(seed);
    }
    return seeds;
}

TEST_F(RunReviveTest, ARunRevivedByATapPlaysAsTheHeadlessRunThatRevives) {
    const std::vector<int32_t> seeds = SeedsWithADeath([this](int32_t seed) { return Headless(seed).Revives; }, 2);
    ASSERT_FALSE(seeds.empty()) << "no sample run's hero dies in 40 seeds";
    bool hinted = false;
    for (const int32_t seed : seeds) {
        SCOPED_TRACE(seed);
        const Played headless = Headless(seed);
        const Played tapped = ByTaps(seed, [](ingame::UIInGameResult&, platform::engine::World&, run::RunController&) {});
        EXPECT_TRUE(tapped.Ended);
        EXPECT_EQ(tapped.Summary, headless.Summary);
        EXPECT_EQ(tapped.Revives, 1) << "one revive per run";
        EXPECT_EQ(tapped.Revives, headless.Revives);
        EXPECT_EQ(tapped.Offers, 1) << "a second death, with the revive spent, opens no offer";
        EXPECT_EQ(tapped.RouteLengths, headless.RouteLengths);
        hinted = hinted || tapped.Hinted;
    }
    // The wiring reaches the run's enemies and their graphs: some failed run shows the hint.
    EXPECT_TRUE(hinted) << "no failed run's screen named its killer's behaviour";
}

// The routes the run records: one per chapter reached, each as long as the rooms visited in it
// (Start nodes left out), and the summary's chapter rows and lines as the person sees them.
TEST_F(RunReviveTest, TheRunRecordsEachChaptersRouteAndTheSummaryShowsThemWithTheRunsDeck) {
    const std::vector<int32_t> seeds = SeedsWithADeath([this](int32_t seed) { return Headless(seed).Revives; }, 1);
    ASSERT_FALSE(seeds.empty());
    bool looked = false;
    (void)ByTaps(seeds[0], [&](ingame::UIInGameResult& summary, platform::engine::World& screen, run::RunController& run) {
        looked = true;
        const auto& routes = run.ChapterRoutes();
        ASSERT_FALSE(routes.empty());
        EXPECT_EQ(static_cast<int32_t>(routes.size()), run.Field().CampaignChapterIndex() + 1) << "every chapter reached has its route";
        int32_t visitedHere = 0;
        for (const domain::MapNode* node : run.VisitedNodes())
            if (node->RoomType() != domain::MapRoomType::Start) ++visitedHere;
        EXPECT_EQ(static_cast<int32_t>(routes.rbegin()->second.size()), visitedHere) << "the current chapter's route is recorded before the result";
        EXPECT_EQ(summary.ChapterNames().size(), routes.size());
        for (const std::string& name : summary.ChapterNames()) EXPECT_FALSE(name.empty());
        EXPECT_EQ(summary.RouteSummary().find("Code."), std::string::npos);
        EXPECT_EQ(summary.CardSummary().find("Code."), std::string::npos);
        EXPECT_FALSE(summary.CardLines().empty());
        for (const std::string& line : summary.CardLines()) EXPECT_EQ(line.rfind("X", 0), 0u) << line;
        platform::render::Fonts fonts;
        const platform::render::RenderOptions o = platform::render::test::HalfReferenceScreen(CB_APP_TEST_PACKAGE);
        const platform::render::RenderResult r = platform::render::RenderToPixels(screen, fonts, o);
        ASSERT_TRUE(r.error.empty()) << r.error;
        EXPECT_EQ(platform::render::test::CheckGolden(r.pixels, "run_result_summary", 24, 0.002, "tests/app/golden"), "");
    });
    EXPECT_TRUE(looked);
}

}  // namespace
}  // namespace cb::app
