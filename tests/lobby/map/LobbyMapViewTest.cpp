// The drawn campaign map: a marker on each milestone's point in the look of its state, the
// banner, and the scroll that brings the focused marker to the viewport's middle; and the
// banner's record as the controller reads it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/dungeon/Campaign.h"
#include "lobby/map/LobbyMapView.h"
#include "platform/anim/Tween.h"
#include "platform/engine/World.h"
#include "platform/render/Fonts.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "tests/fixtures/render/Golden.h"
#include "tests/fixtures/LobbyMapFixture.h"

namespace cb::lobby {
namespace {

using State = CampaignMapReward::RewardState;

class LobbyMapViewTest : public testing::LobbyMapTest {
protected:
    void SetUp() override {
        LobbyMapTest::SetUp();
        canvasObject = &world.CreateGameObject("Canvas");
        platform::ui::RectTransform::Of(*canvasObject);
        canvasObject->AddComponent<platform::ui::Canvas>().SetScreenSize({1080, 2160});
    }
    LobbyMapView& Draw(float contentHeight) {
        auto& view = LobbyMapView::Create(world, *canvasObject, *map, contentHeight);
        const auto banner = map->BannerOf();
        view.UISet(*map, banner.Chapter, banner.DungeonName);
        return view;
    }
    platform::render::Pixels Render() {
        // The built content: the markers' icon atlas ships there.
        const platform::render::RenderOptions options = platform::render::test::HalfReferenceScreen(CB_MAP_VIEW_TEST_PACKAGE);
        auto result = platform::render::RenderToPixels(world, fonts, options);
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(result.missingSprites, std::vector<std::string>{}) << "every marker's icon ships";
        return result.pixels;
    }

    // Taps the centre of the marker's point on the screen.
    void Tap(const LobbyMapView& view, size_t index) {
        const auto corners = platform::ui::RectTransform::Of(view.MarkerImages().at(index)->GetGameObject()).GetWorldCorners();
        const Vector2 mid{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
        const auto* canvas = canvasObject->GetComponent<platform::ui::Canvas>();
        events.Tap(0, platform::ui::EventSystem::WorldToScreenPoint(canvas->EventCamera(), mid));
    }

    platform::engine::World world;
    platform::ui::EventSystem events{world};
    platform::engine::GameObject* canvasObject = nullptr;
    platform::render::Fonts fonts;
};

TEST_F(LobbyMapViewTest, TheBannerReadsTheRecordOfTheShownCampaign) {
    struct Case {
        const char* Name;
        int32_t HighestChapter, Row;
        bool Complete;
        const char* DungeonName;
        int32_t Reached;
    };
    // C1: D1 three floors, D2 four.
    const std::vector<Case> cases = {
        {"nothing played", 0, 0, false, "D1", 0},
        {"chapter 0 row 2", 0, 2, false, "D1", 2},
        {"chapter 1 row 3", 1, 3, false, "D2", 6},
        {"past the last chapter: its name, row 0, the full height", 2, 0, true, "D2", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(campaign.LoadFromJson("{}"));
        campaign.Internal_UpdateHighestChapter("C1", c.HighestChapter);
        if (c.HighestChapter < 2) campaign.Internal_UpdateHighestRow("C1", c.HighestChapter, c.Row);
        if (c.Complete) campaign.Internal_Complete("C1");
        map->Show(Lookup().Campaign("C1"));
        const auto banner = map->BannerOf();
        EXPECT_EQ(banner.Chapter, "1");
        EXPECT_EQ(banner.DungeonName, Lookup().DungeonDisplayName(c.DungeonName));
        EXPECT_EQ(banner.Total, 7);
        EXPECT_EQ(banner.Reached, c.Reached);
    }
}

TEST_F(LobbyMapViewTest, MarkersSitOnTheirPointsAndTheFocusComesToTheMiddle) {
    ReachChapterOneRowTwo();
    claims.Internal_Claim("C1", 0);
    ASSERT_TRUE(map->Initialize());
    ASSERT_EQ(map->FocusedIndex(), 1);
    auto& view = Draw(4200);
    ASSERT_EQ(view.RewardPoints().size(), 3u);
    ASSERT_EQ(view.MarkerImages().size(), 3u);
    // Higher milestones sit higher; each state shows its own icon.
    EXPECT_LT(view.RewardPoints()[0]->AnchoredPosition().y, view.RewardPoints()[1]->AnchoredPosition().y);
    EXPECT_LT(view.RewardPoints()[1]->AnchoredPosition().y, view.RewardPoints()[2]->AnchoredPosition().y);
    EXPECT_EQ(view.MarkerImages()[0]->GetSprite().address, "Common/LobbyMapReward/Claimed");
    EXPECT_EQ(view.MarkerImages()[1]->GetSprite().address, "Common/LobbyMapReward/Claimable");
    EXPECT_EQ(view.MarkerImages()[2]->GetSprite().address, "Common/LobbyMapReward/Locked");
    EXPECT_EQ(view.MarkerLabels()[0]->Text(), "");
    EXPECT_EQ(view.MarkerLabels()[1]->Text(), "2");
    EXPECT_EQ(view.ChapterLabel().Text(), "1");
    // The focused point is centred: its height in the content less the content's offset is the
    // viewport's middle.
    const float y = view.RewardPoints()[1]->AnchoredPosition().y + view.Content().AnchoredPosition().y;
    EXPECT_NEAR(y, LobbyMapView::ViewportHeight * 0.5f, 0.5f);
    EXPECT_EQ(view.VerticalNormalizedPosition(),
              *LobbyMapController::ScrollPosition(view.RewardPoints()[1]->AnchoredPosition().y, 0, 4200,
                                                  LobbyMapView::ViewportHeight));

    // A content no taller than the viewport does not scroll.
    auto& flat = Draw(LobbyMapView::ViewportHeight);
    EXPECT_EQ(flat.VerticalNormalizedPosition(), 0.0f);
    EXPECT_EQ(flat.Content().AnchoredPosition().y, 0.0f);
}

TEST_F(LobbyMapViewTest, ATapOnAClaimableMarkerClaimsAndRedrawsTheMap) {
    ReachChapterOneRowTwo();
    claims.Internal_Claim("C1", 0);
    ASSERT_TRUE(map->Initialize());
    auto& view = Draw(2800);
    const std::string claimedLook = view.MarkerImages()[0]->GetSprite().address;
    const std::string lockedLook = view.MarkerImages()[2]->GetSprite().address;

    Tap(view, 2);  // locked: nothing
    EXPECT_TRUE(progress->Claims.empty());
    Tap(view, 1);
    EXPECT_EQ(progress->Claims, (std::vector<std::string>{"C1"}));
    EXPECT_EQ(Told, (std::vector<std::string>{"popup Gemx2", "claimed C1 1", "settled"}));
    EXPECT_TRUE(claims.IsClaimed("C1", 1));
    EXPECT_EQ(view.MarkerImages()[1]->GetSprite().address, claimedLook);
    EXPECT_EQ(view.MarkerImages()[2]->GetSprite().address, lockedLook);
    Tap(view, 1);  // claimed now: nothing more
    EXPECT_EQ(progress->Claims.size(), 1u);
    EXPECT_EQ(ledger.Calls.size(), 1u);

    // A view of a campaign the map no longer shows takes no taps.
    campaign.Internal_Complete("C2");
    map->Show(Lookup().Campaign("C2"));
    ASSERT_EQ(States(), (std::vector<State>{State::Claimable}));
    Tap(view, 0);
    EXPECT_EQ(progress->Claims.size(), 1u);
}

// An animated scroll eases the content to the focused marker over half a second and takes no
// marker tap until it has ended; a claim scrolls this way to the next focus.
TEST_F(LobbyMapViewTest, AnAnimatedScrollEasesToTheFocusAndTakesNoTapUntilItEnds) {
    platform::anim::TweenManager tweens;
    platform::anim::TweenManager* const before = platform::anim::Tweens::Exchange(&tweens);
    struct Restore {
        platform::anim::TweenManager* before;
        ~Restore() { platform::anim::Tweens::Bind(before); }
    } restore{before};
    ReachChapterOneRowTwo();
    ASSERT_TRUE(map->Initialize());
    ASSERT_EQ(map->FocusedIndex(), 0);
    auto& view = Draw(4200);
    const float to = view.VerticalNormalizedPosition();
    ASSERT_GT(to, 0.0f);
    view.SetVerticalNormalizedPosition(0.0f);
    const auto banner = map->BannerOf();
    view.UISet(*map, banner.Chapter, banner.DungeonName, LobbyMapView::ScrollMode::Animated);
    EXPECT_TRUE(view.IsScrolling());
    EXPECT_EQ(view.VerticalNormalizedPosition(), 0.0f);
    tweens.Update(0.125f, 0.125f);
    // A quarter of the way in time is 1/64 of the way in-out quintic.
    EXPECT_NEAR(view.VerticalNormalizedPosition(), to * 0.015625f, 1e-4f);
    Tap(view, 0);
    EXPECT_TRUE(progress->Claims.empty()) << "a tap while the map scrolls claims nothing";
    tweens.Update(0.125f, 0.125f);
    EXPECT_NEAR(view.VerticalNormalizedPosition(), to * 0.5f, 1e-4f);
    tweens.Update(0.26f, 0.26f);
    EXPECT_FALSE(view.IsScrolling());
    EXPECT_FLOAT_EQ(view.VerticalNormalizedPosition(), to);

    Tap(view, 0);
    EXPECT_EQ(progress->Claims, (std::vector<std::string>{"C1"}));
    // Both ready milestones were claimed: the focus moves on to the locked one, animated.
    EXPECT_EQ(map->FocusedIndex(), 2);
    EXPECT_TRUE(view.IsScrolling());
    tweens.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(view.VerticalNormalizedPosition(),
                    *LobbyMapController::ScrollPosition(view.RewardPoints()[2]->AnchoredPosition().y, 0, 4200, LobbyMapView::ViewportHeight));
    // Without a tween manager the scroll is at once.
    platform::anim::Tweens::Bind(nullptr);
    view.SetVerticalNormalizedPosition(0.0f);
    view.UISet(*map, banner.Chapter, banner.DungeonName, LobbyMapView::ScrollMode::Animated);
    EXPECT_FALSE(view.IsScrolling());
    EXPECT_GT(view.VerticalNormalizedPosition(), 0.0f);
}

TEST_F(LobbyMapViewTest, TheMapWithAClaimableMilestoneMatchesItsGolden) {
    ReachChapterOneRowTwo();
    claims.Internal_Claim("C1", 0);
    ASSERT_TRUE(map->Initialize());
    Draw(2800);
    EXPECT_EQ(platform::render::test::CheckGolden(Render(), "lobby_map_claimable", 24, 0.002, "tests/lobby/map/golden"), "");
}

TEST_F(LobbyMapViewTest, TheMapOfLockedMilestonesMatchesItsGolden) {
    ASSERT_TRUE(map->Initialize());
    ASSERT_EQ(States(), (std::vector<State>{State::Locked, State::Locked, State::Locked}));
    Draw(2800);
    EXPECT_EQ(platform::render::test::CheckGolden(Render(), "lobby_map_locked", 24, 0.002, "tests/lobby/map/golden"), "");
}

}  // namespace
}  // namespace cb::lobby
