// The Main tab page's campaign cross-fade on the virtual clock: the black cover fades in over the
// map, the map is rebuilt for the next campaign under it, the cover fades out; taps on the page
// and the run start are refused meanwhile, and a second request or a rebuild asked for while it
// runs is dropped. And the picture halfway through the fade in.

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "domain/dungeon/Campaign.h"
#include "lobby/campaign/CampaignHandler.h"
#include "lobby/map/LobbyMapView.h"
#include "lobby/robby/GameStartButton.h"
#include "lobby/scene/RobbyMain.h"
#include "platform/anim/Tween.h"
#include "platform/async/Scheduler.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/render/Fonts.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "services/contracts/RunServices.h"
#include "ui/blocker/PresentationTouchBlocker.h"
#include "tests/fixtures/LobbyMapFixture.h"
#include "tests/fixtures/RecordingDungeon.h"
#include "tests/fixtures/render/Golden.h"

namespace cb::lobby {
namespace {


class RobbyMainTest : public testing::LobbyMapTest {
protected:
    void SetUp() override {
        LobbyMapTest::SetUp();
        ui::PresentationTouchBlocker::ResetStatics();
        platform::anim::Tweens::Bind(&tweens);
        canvasObject = &world.CreateGameObject("Canvas");
        platform::ui::RectTransform::Of(*canvasObject).SetSizeDelta({1080, 2160});
        canvasObject->AddComponent<platform::ui::Canvas>().SetScreenSize({1080, 2160});
        // The tables are loaded now: the current campaign is the first one.
        campaigns.Refresh();
        RobbyMain::Parts parts;
        parts.Map = &*map;
        parts.Campaigns = [this] { return &campaigns; };
        parts.Dungeon = &dungeon;
        page = &RobbyMain::Create(world, *canvasObject, parts);
        (void)clock.StepFrame();
        auto init = page->InitAsync();
        ASSERT_TRUE(clock.RunUntil([&] { return init.IsCompleted(); }, 10));
        page->Show();
        (void)clock.StepFrame();
    }
    void TearDown() override {
        loop.Scheduler().Shutdown();
        platform::anim::Tweens::Reset();
        ui::PresentationTouchBlocker::ResetStatics();
        LobbyMapTest::TearDown();
    }

    std::string Shown() const { return map->Campaign() ? map->Campaign()->CodeName() : std::string(); }
    float CoverAlpha() const { return page->CampaignCover().GetColor().a; }
    bool CoverTakesTaps() const { return page->CampaignCover().Enabled() && page->CampaignCover().RaycastTarget(); }
    void TapAt(platform::engine::GameObject& go) {
        const auto corners = platform::ui::RectTransform::Of(go).GetWorldCorners();
        const Vector2 mid{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
        events.Tap(0, platform::ui::EventSystem::WorldToScreenPoint(nullptr, mid));
    }
    // Runs the virtual clock for that long (frames of 1/60 s).
    void Run(double seconds) { (void)clock.StepFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

    platform::loop::FrameLoop loop{60};
    platform::loop::VirtualClock clock{loop};
    platform::async::CurrentSchedulerScope scheduler{loop.Scheduler()};
    platform::anim::TweenManager tweens;
    Subscription tick = tweens.AttachTo(loop);
    platform::engine::World world;
    platform::engine::Engine engine{loop, world};
    platform::ui::EventSystem events{world};
    platform::engine::GameObject* canvasObject = nullptr;
    CampaignHandler campaigns;
    cb::testing::RecordingDungeon dungeon;
    RobbyMain* page = nullptr;
};

TEST_F(RobbyMainTest, TheCrossFadeCoversTheMapRebuildsItForTheNextCampaignAndUncoversIt) {
    ASSERT_EQ(Shown(), "C1");
    ASSERT_NE(page->MapView(), nullptr);
    EXPECT_EQ(page->MapView()->MarkerImages().size(), 3u);
    EXPECT_FALSE(CoverTakesTaps());

    auto fade = map->TransitionToCampaign(Lookup().Campaign("C2"));
    EXPECT_TRUE(map->IsTransitioning());
    EXPECT_TRUE(page->IsCampaignTransitioning());
    EXPECT_TRUE(CoverTakesTaps());
    Run(0.1);
    EXPECT_GT(CoverAlpha(), 0.2f);
    EXPECT_LT(CoverAlpha(), 1.0f);
    EXPECT_EQ(Shown(), "C1") << "the map changes only under the full cover";
    // Asked for while it runs: a rebuild and another cross-fade are dropped, not queued.
    EXPECT_FALSE(map->Initialize());
    auto dropped = map->TransitionToCampaign(Lookup().Campaign("C3"));
    EXPECT_TRUE(dropped.IsCompleted());
    // The run start takes no tap meanwhile (nothing of C1 is ready, so it would enter the run).
    auto refused = page->StartButton().OnClickGameStart();
    EXPECT_TRUE(refused.IsCompleted());
    EXPECT_TRUE(dungeon.requests.empty());

    Run(0.15);
    EXPECT_EQ(Shown(), "C2");
    ASSERT_NE(page->MapView(), nullptr);
    EXPECT_EQ(page->MapView()->MarkerImages().size(), 1u) << "the view is the next campaign's";
    EXPECT_GT(CoverAlpha(), 0.5f);
    EXPECT_FALSE(fade.IsCompleted());

    Run(0.25);
    ASSERT_TRUE(fade.IsCompleted());
    EXPECT_FLOAT_EQ(CoverAlpha(), 0.0f);
    EXPECT_FALSE(CoverTakesTaps());
    EXPECT_FALSE(map->IsTransitioning());
    EXPECT_FALSE(map->IsBusy());
    EXPECT_EQ(Shown(), "C2") << "the dropped request to C3 never ran";
    // The campaign shown and the same one again: nothing to fade.
    auto same = map->TransitionToCampaign(Lookup().Campaign("C2"));
    EXPECT_TRUE(same.IsCompleted());
    EXPECT_FALSE(CoverTakesTaps());
    auto start = page->StartButton().OnClickGameStart();
    Run(0.1);
    ASSERT_EQ(dungeon.requests.size(), 1u);
    EXPECT_EQ(dungeon.requests[0].SourceCode, "C1") << "uncovered, the start enters the current campaign's run";
}

// During the fade the cover takes the taps on the map's markers; after it they answer again.
TEST_F(RobbyMainTest, TapsOnTheMapAreTakenByTheCoverWhileItFades) {
    campaign.Internal_Complete("C1");
    ASSERT_TRUE(map->Initialize());
    map->Show(Lookup().Campaign("C3"));
    auto fade = map->TransitionToCampaign(Lookup().Campaign("C1"));
    Run(0.3);
    ASSERT_EQ(Shown(), "C1");
    ASSERT_FALSE(fade.IsCompleted());
    ASSERT_NE(page->MapView(), nullptr);
    ASSERT_EQ(map->Rewards().size(), 3u);
    ASSERT_EQ(map->Rewards()[0]->State(), CampaignMapReward::RewardState::Claimable);
    TapAt(page->MapView()->MarkerImages()[0]->GetGameObject());
    Run(0.05);
    EXPECT_TRUE(progress->Claims.empty()) << "the cover took the marker's tap";

    Run(0.3);
    ASSERT_TRUE(fade.IsCompleted());
    TapAt(page->MapView()->MarkerImages()[0]->GetGameObject());
    Run(0.1);
    EXPECT_EQ(progress->Claims, (std::vector<std::string>{"C1"})) << "uncovered, the marker takes its tap";
}

// A claim that leaves nothing to claim on its campaign cross-fades to the next one after the
// reward popup closed.
TEST_F(RobbyMainTest, AClaimThatFinishesTheCampaignCrossFadesToTheNextAfterThePopup) {
    campaign.Internal_Complete("C1");
    page->Hide();
    page->Show();
    (void)clock.StepFrame();
    ASSERT_EQ(Shown(), "C1");
    TapAt(page->MapView()->MarkerImages()[1]->GetGameObject());
    (void)clock.StepFrame();
    EXPECT_EQ(Told.front(), "popup Gemx6");
    EXPECT_TRUE(map->IsTransitioning()) << "the popup has closed: the map moves on";
    Run(0.5);
    EXPECT_FALSE(map->IsTransitioning());
    EXPECT_EQ(Shown(), "C2");
    EXPECT_EQ(page->MapView()->MarkerImages().size(), 1u);
    EXPECT_EQ(Told.back(), "settled, moved");
}

// The whole screen's touch blocker is held once for the cross-fade's whole length, fade out
// included, and given back at its end; a request dropped meanwhile takes no hold of its own.
TEST_F(RobbyMainTest, TheCrossFadeHoldsTheTouchBlockerForItsWholeLength) {
    ASSERT_EQ(ui::PresentationTouchBlocker::HoldCount(), 0);
    auto fade = map->TransitionToCampaign(Lookup().Campaign("C2"));
    EXPECT_EQ(ui::PresentationTouchBlocker::HoldCount(), 1);
    auto dropped = map->TransitionToCampaign(Lookup().Campaign("C3"));
    EXPECT_EQ(ui::PresentationTouchBlocker::HoldCount(), 1) << "a dropped request holds nothing";
    Run(0.25);
    ASSERT_EQ(Shown(), "C2");
    EXPECT_EQ(ui::PresentationTouchBlocker::HoldCount(), 1) << "still held while the cover fades out";
    Run(0.25);
    ASSERT_TRUE(fade.IsCompleted());
    EXPECT_EQ(ui::PresentationTouchBlocker::HoldCount(), 0);
}

// The page destroyed halfway through the fade in: the cross-fade ends there, without a rebuild,
// and gives the hold and its flags back instead of waiting for a fade that never ends.
TEST_F(RobbyMainTest, APageDestroyedMidFadeEndsTheCrossFadeAndReleasesTheBlocker) {
    auto fade = map->TransitionToCampaign(Lookup().Campaign("C2"));
    Run(0.1);
    ASSERT_EQ(ui::PresentationTouchBlocker::HoldCount(), 1);
    world.Destroy(page->GetGameObject());
    page = nullptr;
    Run(0.5);
    EXPECT_TRUE(fade.IsCompleted());
    EXPECT_EQ(ui::PresentationTouchBlocker::HoldCount(), 0);
    EXPECT_FALSE(map->IsTransitioning());
    EXPECT_FALSE(map->IsBusy());
    EXPECT_EQ(Shown(), "C1") << "nothing is shown once the page is gone";
}

// A cover whose fade fails: the failure is logged, and the hold and the flags are given back.
TEST_F(RobbyMainTest, AFailedCrossFadeReleasesTheBlocker) {
    map->SetCover({[](float, float) -> platform::async::Task<void> {
                       return platform::async::Task<void>::FromException(
                           std::make_exception_ptr(std::runtime_error("the cover broke")));
                   },
                   {}});
    auto fade = map->TransitionToCampaign(Lookup().Campaign("C2"));
    EXPECT_TRUE(fade.IsCompleted());
    EXPECT_EQ(ui::PresentationTouchBlocker::HoldCount(), 0);
    EXPECT_FALSE(map->IsTransitioning());
    EXPECT_FALSE(map->IsBusy());
}

TEST_F(RobbyMainTest, HalfwayThroughTheFadeInTheMapShowsUnderTheCover) {
    auto fade = map->TransitionToCampaign(Lookup().Campaign("C2"));
    Run(0.1);
    ASSERT_EQ(Shown(), "C1");
    platform::render::Fonts fonts;
    const platform::render::RenderOptions o = platform::render::test::HalfReferenceScreen(CB_LOBBY_SCENE_TEST_PACKAGE);
    const auto r = platform::render::RenderToPixels(world, fonts, o);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(platform::render::test::CheckGolden(r.pixels, "robby_main_cross_fade", 24, 0.002, "tests/lobby/scene/golden"), "");
    Run(0.5);
    EXPECT_TRUE(fade.IsCompleted());
}

}  // namespace
}  // namespace cb::lobby
