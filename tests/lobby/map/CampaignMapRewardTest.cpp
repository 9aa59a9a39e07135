// Milestone markers: the amount they show, and the claim a tap starts: one request for every
// ready milestone of the campaign, one popup with the rewards merged, one notice per claimed
// milestone in order, nothing granted twice, taps dropped while a claim runs, and the move to
// another campaign once the shown one has nothing left to claim.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/dungeon/Campaign.h"
#include "tests/fixtures/LobbyMapFixture.h"

namespace cb::lobby {
namespace {

using services::testing::Await;
using State = CampaignMapReward::RewardState;

class CampaignMapRewardTest : public testing::LobbyMapTest {
protected:
    CampaignMapReward& Marker(size_t i) { return *map->Rewards().at(i); }
};

TEST_F(CampaignMapRewardTest, TheAmountShowsFromTwoUp) {
    struct Case {
        const char* Token;
        const char* Text;
    };
    const std::vector<Case> cases = {
        {"Currency,Gem,1", ""}, {"Currency,Gem,2", "2"}, {"Currency,Coin,1500", "1500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Token);
        CampaignMapReward marker(*progress, {});
        domain::CampaignRewardEntry entry;
        entry.RewardToken = c.Token;
        marker.ApplyDisplay(entry);
        EXPECT_EQ(marker.ValueText(), c.Text);
        entry.RewardToken.clear();
        marker.ApplyDisplay(entry);  // an empty token leaves the marker as it was
        EXPECT_EQ(marker.ValueText(), c.Text);
    }
    EXPECT_EQ(CampaignMapReward::StateName(State::Locked), "Locked");
    EXPECT_EQ(CampaignMapReward::StateName(State::Claimable), "Claimable");
    EXPECT_EQ(CampaignMapReward::StateName(State::Claimed), "Claimed");
}

TEST_F(CampaignMapRewardTest, ALockedOrClaimedMarkerSendsNothing) {
    ReachChapterOneRowTwo();
    claims.Internal_Claim("C1", 0);
    ASSERT_TRUE(map->Initialize());
    ASSERT_EQ(States(), (std::vector<State>{State::Claimed, State::Claimable, State::Locked}));
    Await(Marker(0).OnClickAsync());
    Await(Marker(2).OnClickAsync());
    EXPECT_TRUE(progress->Claims.empty());
    EXPECT_TRUE(ledger.Calls.empty());
    EXPECT_TRUE(Told.empty());
}

TEST_F(CampaignMapRewardTest, OneTapClaimsEveryReadyMilestoneOnceAndMovesOn) {
    campaign.Internal_Complete("C1");
    ASSERT_TRUE(map->Initialize());
    ASSERT_EQ(map->Campaign()->CodeName(), "C1");
    ASSERT_EQ(States(), (std::vector<State>{State::Claimable, State::Claimable, State::Claimable}));
    EXPECT_EQ(Marker(1).ValueText(), "2");

    Await(Marker(1).OnClickAsync());
    EXPECT_EQ(progress->Claims, (std::vector<std::string>{"C1"}));
    EXPECT_EQ(ledger.Calls.size(), 3u);
    // The three gems in one item, then a notice per milestone in index order.
    EXPECT_EQ(Told, (std::vector<std::string>{"popup Gemx6", "claimed C1 0", "claimed C1 1", "claimed C1 2",
                                              "settled, moved"}));
    EXPECT_TRUE(claims.IsClaimed("C1", 0) && claims.IsClaimed("C1", 1) && claims.IsClaimed("C1", 2));
    // C1 has nothing left: the map moved to the next campaign to play.
    ASSERT_NE(map->Campaign(), nullptr);
    EXPECT_EQ(map->Campaign()->CodeName(), "C2");
    EXPECT_FALSE(map->IsClaiming());

    // The map shows C1 again: every marker claimed, a tap sends nothing and grants nothing.
    map->Show(Lookup().Campaign("C1"));
    ASSERT_EQ(States(), (std::vector<State>{State::Claimed, State::Claimed, State::Claimed}));
    Await(Marker(0).OnClickAsync());
    EXPECT_EQ(progress->Claims.size(), 1u);
    EXPECT_EQ(ledger.Calls.size(), 3u);
    // Straight to the service, a second claim grants nothing either.
    const auto again = Await(progress->ClaimChapterRewards({"C1"}));
    EXPECT_TRUE(again.Success && again.Claimed && again.Claimed->empty());
    EXPECT_EQ(ledger.Calls.size(), 3u);
}

TEST_F(CampaignMapRewardTest, ClaimingAPartOfTheCampaignStaysOnIt) {
    ReachChapterOneRowTwo();
    ASSERT_TRUE(map->Initialize());
    Await(Marker(0).OnClickAsync());
    EXPECT_EQ(Told, (std::vector<std::string>{"popup Gemx3", "claimed C1 0", "claimed C1 1", "settled"}));
    EXPECT_EQ(map->Campaign()->CodeName(), "C1");
    EXPECT_EQ(States(), (std::vector<State>{State::Claimed, State::Claimed, State::Locked}));
    EXPECT_EQ(map->FocusedIndex(), 2);  // no claimable left: the first locked
}

TEST_F(CampaignMapRewardTest, TapsWhileAClaimRunsAreDropped) {
    campaign.Internal_Complete("C1");
    ASSERT_TRUE(map->Initialize());
    held.Hold = true;
    auto first = Marker(0).OnClickAsync();
    ASSERT_FALSE(first.IsCompleted());
    EXPECT_TRUE(Marker(0).IsClaiming());
    EXPECT_TRUE(map->IsClaiming());
    Await(Marker(1).OnClickAsync());  // another marker of the same map
    Await(Marker(0).OnClickAsync());  // the same marker again
    EXPECT_EQ(progress->Claims.size(), 1u);
    held.Release();
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_EQ(ledger.Calls.size(), 3u);
    EXPECT_FALSE(map->IsClaiming());
    // The marker that ran the claim belonged to the campaign the map left; its flags are clear.
    EXPECT_EQ(map->Campaign()->CodeName(), "C2");
}

TEST_F(CampaignMapRewardTest, NothingClaimedRefreshesButShowsNothing) {
    ReachChapterOneRowTwo();
    ASSERT_TRUE(map->Initialize());
    ledger.Refuse = true;  // the service answers success with nothing claimed
    Await(Marker(0).OnClickAsync());
    EXPECT_EQ(progress->Claims.size(), 1u);
    EXPECT_TRUE(Told.empty());
    EXPECT_EQ(States(), (std::vector<State>{State::Claimable, State::Claimable, State::Locked}));
    EXPECT_FALSE(map->IsClaiming());
    EXPECT_FALSE(Marker(0).IsClaiming());

    // A failed answer ends the claim quietly too, and the next tap may claim.
    ledger.Refuse = false;
    Await(Marker(0).OnClickAsync());
    EXPECT_EQ(Told.front(), "popup Gemx3");
}

TEST_F(CampaignMapRewardTest, AFailedClaimEndsQuietlyAndFreesTheLock) {
    ReachChapterOneRowTwo();
    ASSERT_TRUE(map->Initialize());
    // A marker of a campaign the service has no milestones for: NOT_FOUND.
    CampaignMapReward stray(*progress, {});
    stray.Initialize(&*map, "C3", 0);
    stray.SetState(State::Claimable);
    Await(stray.OnClickAsync());
    EXPECT_EQ(progress->Claims, (std::vector<std::string>{"C3"}));
    EXPECT_TRUE(Told.empty());
    EXPECT_FALSE(map->IsClaiming());
    EXPECT_FALSE(stray.IsClaiming());
    EXPECT_EQ(stray.State(), State::Claimable);
}

}  // namespace
}  // namespace cb::lobby
