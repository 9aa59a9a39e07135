// The campaign map's rules: the campaign it shows, each marker's state, the marker a scroll
// goes to and the scroll position that centres it.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "domain/dungeon/Campaign.h"
#include "tests/fixtures/LobbyMapFixture.h"

namespace cb::lobby {
namespace {

using State = CampaignMapReward::RewardState;

class LobbyMapControllerTest : public testing::LobbyMapTest {};

// With C1 and C2 completed and two of C1's three milestones claimed, index 2 of C1 is still ready,
// so C1 is shown ahead of C2. Once nothing is ready, the next campaign to play is shown, or the
// last one when all are completed.
TEST_F(LobbyMapControllerTest, TheLowestCampaignWithAReadyMilestoneUpToTheNextToPlayIsShown) {
    struct Case {
        const char* Name;
        std::vector<std::string> Completed;
        std::vector<std::pair<std::string, int32_t>> Claimed;  // code, how many from index 0
        const char* Shown;
    };
    const std::vector<Case> cases = {
        {"nothing played", {}, {}, "C1"},
        {"C1 completed, its milestones ready", {"C1"}, {}, "C1"},
        {"C1 completed and claimed: the next to play", {"C1"}, {{"C1", 3}}, "C2"},
        {"C2 completed with its milestone left, C3 next", {"C1", "C2"}, {{"C1", 3}}, "C2"},
        {"C2 claimed too", {"C1", "C2"}, {{"C1", 3}, {"C2", 1}}, "C3"},
        {"an earlier ready milestone wins over a later", {"C1", "C2"}, {{"C1", 2}}, "C1"},
        {"everything completed: the last, never past it", {"C1", "C2", "C3", "Ghost"}, {{"C1", 3}, {"C2", 1}}, "Ghost"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The records outlive a case, so loading empty JSON clears what the previous one completed
        // and claimed.
        ASSERT_TRUE(campaign.LoadFromJson("{}"));
        ASSERT_TRUE(claims.LoadFromJson("{}"));
        for (const auto& code : c.Completed) campaign.Internal_Complete(code);
        for (const auto& [code, count] : c.Claimed) ClaimAll(code, count);
        const auto shown = map->SelectCampaignToShow();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->CodeName(), c.Shown);
    }
}

// Initialize reports failure through its return value and leaves no markers behind.
TEST_F(LobbyMapControllerTest, WithoutTablesNothingIsShown) {
    catalog::SpecCatalog::Bind(nullptr);
    EXPECT_EQ(map->SelectCampaignToShow(), nullptr);
    EXPECT_FALSE(map->Initialize());
    EXPECT_TRUE(map->Rewards().empty());
}

// Focus goes to the first claimable marker, else the first locked, else the last claimed.
// NearestClaimable measures from a given index and gives -1 when nothing is claimable: from 1,
// markers 0 and 2 are equally near and 2 is chosen.
TEST_F(LobbyMapControllerTest, MarkersFollowTheRecordsAndTheFocusRules) {
    struct Case {
        const char* Name;
        bool Complete;
        int32_t HighestChapter, Row;
        std::vector<int32_t> Claimed;
        std::vector<State> States;
        int32_t Focus;
        // The nearest claimable marker to index 1, or -1 for none.
        int32_t NearestToOne;
    };
    const std::vector<Case> cases = {
        {"nothing met: the first locked", false, 0, 0, {}, {State::Locked, State::Locked, State::Locked}, 0, -1},
        {"two met", false, 1, 2, {}, {State::Claimable, State::Claimable, State::Locked}, 0, 1},
        {"the first claimed", false, 1, 2, {0}, {State::Claimed, State::Claimable, State::Locked}, 1, 1},
        {"claimable on both sides of 1: the higher wins", true, 0, 0, {1},
         {State::Claimable, State::Claimed, State::Claimable}, 0, 2},
        {"all claimed: the last claimed", true, 0, 0, {0, 1, 2}, {State::Claimed, State::Claimed, State::Claimed}, 2, -1},
        {"claimed and locked only: the first locked", false, 1, 0, {0}, {State::Claimed, State::Locked, State::Locked}, 1,
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(campaign.LoadFromJson("{}"));
        ASSERT_TRUE(claims.LoadFromJson("{}"));
        if (c.Complete) campaign.Internal_Complete("C1");
        campaign.Internal_UpdateHighestChapter("C1", c.HighestChapter);
        campaign.Internal_UpdateHighestRow("C1", c.HighestChapter, c.Row);
        for (const int32_t i : c.Claimed) claims.Internal_Claim("C1", i);
        // Shows C1 directly, because the usual choice would move on to C2 in the case where C1 is
        // completed and fully claimed.
        map->Show(Lookup().Campaign("C1"));
        EXPECT_EQ(States(), c.States);
        EXPECT_EQ(map->FocusIndex(), c.Focus);
        EXPECT_EQ(map->NearestClaimable(1), c.NearestToOne);
        // A nearby claimable marker comes first and the focus is the fallback. With two met, the
        // target from 1 is marker 1 although the focus is 0.
        EXPECT_EQ(map->ScrollTargetIndex(1), c.NearestToOne >= 0 ? c.NearestToOne : c.Focus);
        // An index of -1 means no starting marker, so the focus decides alone.
        EXPECT_EQ(map->ScrollTargetIndex(-1), c.Focus);
    }
}

TEST_F(LobbyMapControllerTest, MarkersAreBuiltOncePerMilestoneAndRefreshOnDemand) {
    ASSERT_TRUE(map->Initialize());
    ASSERT_EQ(map->Campaign()->CodeName(), "C1");
    ASSERT_EQ(map->Rewards().size(), 3u);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(map->Rewards()[i]->MilestoneIndex(), i);
        EXPECT_EQ(map->Rewards()[i]->CampaignCode(), "C1");
        EXPECT_EQ(map->RewardSpecs()[i].Index, i);
    }
    EXPECT_EQ(States(), (std::vector<State>{State::Locked, State::Locked, State::Locked}));
    // All three markers are locked, so there is nothing to claim and no focus to take.
    EXPECT_FALSE(map->TryFocusUnclaimed());

    // Changing the records does not reach markers already built; they keep their states until
    // RefreshStates reads the records again.
    ReachChapterOneRowTwo();
    EXPECT_EQ(States(), (std::vector<State>{State::Locked, State::Locked, State::Locked}));  // until refreshed
    map->RefreshStates();
    EXPECT_EQ(States(), (std::vector<State>{State::Claimable, State::Claimable, State::Locked}));
    EXPECT_TRUE(map->TryFocusUnclaimed());
    EXPECT_EQ(map->FocusedIndex(), 0);

    // The count stays at 3 because a second Initialize replaces the markers; appending would give
    // 6.
    ASSERT_TRUE(map->Initialize());  // a second showing rebuilds the same markers
    EXPECT_EQ(map->Rewards().size(), 3u);
}

// The position runs from 0 at the bottom to 1 at the top: the marker's height above the content's
// lower edge, less half the viewport, divided by the content height beyond the viewport. For the
// quarter case that is (750 - 250) / (2000 - 500) = 1/3. A marker at 100 gives -0.4 and is clamped
// to 0.
TEST_F(LobbyMapControllerTest, TheScrollCentresTheMarkerWithinTheContent) {
    struct Case {
        const char* Name;
        float MarkerY, ContentMinY, ContentHeight, ViewportHeight;
        // Empty when the content does not exceed the viewport: there is no distance to scroll, and
        // equal heights would make the divisor zero.
        std::optional<float> Position;
    };
    const std::vector<Case> cases = {
        {"centred in the middle", 1000, 0, 2000, 1000, 0.5f},
        {"near the bottom clamps to 0", 100, 0, 2000, 1000, 0.0f},
        {"near the top clamps to 1", 1950, 0, 2000, 1000, 1.0f},
        {"a centred content rect", 0, -1000, 2000, 1000, 0.5f},
        {"a quarter up", 750, 0, 2000, 500, 1.0f / 3.0f},
        {"content as tall as the viewport", 500, 0, 1000, 1000, std::nullopt},
        {"content shorter than the viewport", 500, 0, 800, 1000, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto position = LobbyMapController::ScrollPosition(c.MarkerY, c.ContentMinY, c.ContentHeight, c.ViewportHeight);
        // Stops the test on a mismatch, so both optionals hold a value when they are dereferenced
        // below.
        ASSERT_EQ(position.has_value(), c.Position.has_value());
        if (position) {
            EXPECT_FLOAT_EQ(*position, *c.Position);
        }
    }
}

}  // namespace
}  // namespace cb::lobby
