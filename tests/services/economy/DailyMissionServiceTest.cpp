// The daily mission board: mission claims pay score, milestones of the day and the week become
// claimable from it and are walked in ascending required score, a refused grant ends the walk,
// and resets on the UTC day and the Monday week.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalog/parse/SpecRewardTables.h"
#include "core/jobs/EventBus.h"
#include "domain/relic/reward/DungeonRewardHelper.h"
#include "player/user/UserCurrencyData.h"
#include "player/user/UserDailyMissionData.h"
#include "services/economy/DailyMissionService.h"
#include "tests/fixtures/UserFixture.h"
#include "tests/services/economy/EconomyFakes.h"

namespace cb::services {
namespace {

using namespace cb::services::testing;
using core::EventBus;
using profile::testing::At;
using tables::ResetDateType;

// Exercises the daily mission service from event to payout, with a scripted ledger and a clock the
// tests move. Events on the bus advance mission progress, a claimed mission adds its score to the
// day and the week, and milestones reached by those scores pay Coin through the ledger. Progress,
// scores and claims live in the shared record, so the order of events, claims and clock changes
// within a test decides its result. The bus is static, so it is cleared around every test and the
// service is made after that.
class DailyMissionServiceTest : public profile::testing::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        // Has to come before the service is built, or the reset would drop the subscription that
        // counts the missions' events.
        EventBus::ResetStatics();
        // Starting on a Monday leaves the rest of the week ahead, so a test can step to the next
        // day without changing the week.
        SetNow(At(2026, 3, 2, 9));  // a Monday
        tables::SpecRowSet rows;
        rows.ServerItem = {profile::testing::CurrencyRow(1, "Coin", tables::CurrencyUseType::None)};
        auto mission = [&](std::string code, std::string key, int32_t score) {
            tables::DailyMissionRow row;
            row.Id = static_cast<int32_t>(rows.DailyMission.size()) + 1;
            row.CodeName = code;
            // The marker stands twice so that a replacement of only the first one would be
            // noticed.
            row.Description = "Do " + code + " {0} times, {0}!";
            row.EventKey = std::move(key);
            row.TargetValue = 2;
            row.Score = score;
            rows.DailyMission.push_back(row);
        };
        mission("M10", "Login", 10);
        mission("M20", "Card.LevelUp", 20);
        mission("M30", "Card.Unlock", 30);
        // Each milestone pays as much Coin as the score it requires, so a ledger line tells which
        // one was paid: Coinx40 belongs to the day's step 2.
        auto milestone = [&](ResetDateType type, int32_t step, int32_t required) {
            tables::DailyMission_MilestoneRow row;
            row.Id = static_cast<int32_t>(rows.DailyMission_Milestone.size()) + 1;
            row.ResetDateType = type;
            row.Step = step;
            row.RequiredScore = required;
            row.Rewards = std::vector<std::string>{"Currency,Coin," + std::to_string(required)};
            rows.DailyMission_Milestone.push_back(row);
        };
        milestone(ResetDateType::Day, 3, 60);  // listed out of order: the walk sorts by score
        milestone(ResetDateType::Day, 1, 20);
        milestone(ResetDateType::Week, 1, 50);
        milestone(ResetDateType::Day, 2, 40);
        UseTables(std::move(rows));
        rewardTables_ = std::make_unique<catalog::SpecRewardTables>(Lookup());
        helper_ = std::make_unique<domain::DungeonRewardHelper>(*rewardTables_, random_);
        service_ = std::make_unique<DailyMissionService>(host_, record_, ledger_, *helper_, reporter_);
    }
    void TearDown() override {
        // The service goes before the bus is reset and the base fixture torn down, so it lets go
        // while both are still intact.
        service_.reset();
        EventBus::ResetStatics();
        RecordTest::TearDown();
    }

    // Completes a mission through its event key (the service's tracker counts it) and claims it.
    void Earn(const std::string& key) {
        // Two is every mission's target, so a single notification completes it.
        EventBus::Notify(key, 2);
        const std::string code = key == "Login" ? "M10" : key == "Card.LevelUp" ? "M20" : "M30";
        // A failed ASSERT leaves only this helper; the calling test goes on and then fails on its
        // scores as well.
        ASSERT_TRUE(Await(service_->ClaimMission({code})).Success) << code;
    }
    // Step numbers repeat between the day and the week, so the prefix is needed to tell Day:1 from
    // Week:1. The steps are read without a presence check, so the response must carry the list,
    // even an empty one.
    std::vector<std::string> Claimed(const ClaimDailyMilestoneResponse& response) {
        std::vector<std::string> steps;
        for (const auto& ref : *response.ClaimedSteps) {
            steps.push_back((ref.ResetType == ResetDateType::Week ? "Week:" : "Day:") + std::to_string(ref.Step));
        }
        return steps;
    }
    ClaimDailyMilestoneResponse ClaimMilestones() { return Await(service_->ClaimMilestones({})); }

    CountingHost host_;
    player::UserCurrencyData currency_;
    player::UserDailyMissionData record_;
    ScriptedLedger ledger_{currency_};
    FirstPick random_;
    RecordingReporter reporter_;
    std::unique_ptr<catalog::SpecRewardTables> rewardTables_;
    std::unique_ptr<domain::DungeonRewardHelper> helper_;
    std::unique_ptr<DailyMissionService> service_;
};

TEST_F(DailyMissionServiceTest, MissionClaimsPayScoreOnceAndOnlyWhenCompleted) {
    EventBus::Notify("Card.LevelUp", 1);  // half way
    const auto early = Await(service_->ClaimMission({"M20"}));
    EXPECT_FALSE(early.Success);
    ASSERT_TRUE(early.Error);
    EXPECT_EQ(early.Error->Code, "REQUIREMENT_NOT_MET");
    // The refused claim adds nothing, although one of the two needed events has been counted.
    EXPECT_EQ(record_.GetWeeklyScore(), 0);

    EventBus::Notify("Card.LevelUp", 1);
    const auto claimed = Await(service_->ClaimMission({"M20"}));
    ASSERT_TRUE(claimed.Success);
    EXPECT_EQ(claimed.Score, 20);
    ASSERT_TRUE(claimed.ClaimedRewards);
    EXPECT_TRUE(claimed.ClaimedRewards->empty());
    EXPECT_EQ(reporter_.Lines, std::vector<std::string>{"daily 2"});
    EXPECT_EQ(host_.Saves, 1);

    const auto again = Await(service_->ClaimMission({"M20"}));
    EXPECT_FALSE(again.Success);
    // An early claim and a repeated one both fail, but only the early one carries an error, so
    // Success alone does not tell them apart.
    EXPECT_FALSE(again.Error);  // already claimed: no error
    EXPECT_EQ(record_.GetDailyScore(), 20);
    EXPECT_EQ(record_.GetWeeklyScore(), 20);
    EXPECT_TRUE(ledger_.Lines.empty());  // missions pay no items
}

TEST_F(DailyMissionServiceTest, MilestonesWalkInScoreOrderAndStopAtARefusedGrant) {
    // 10 and 20 make 30, which reaches the day's first milestone at 20 but neither the day's 40
    // nor the week's 50.
    Earn("Login");
    Earn("Card.LevelUp");  // 30 today
    auto first = ClaimMilestones();
    EXPECT_TRUE(first.Success);
    EXPECT_EQ(Claimed(first), std::vector<std::string>{"Day:1"});
    EXPECT_EQ(ledger_.Lines, std::vector<std::string>{"apply Coinx20 reward_daily_quest [1]"});

    Earn("Card.Unlock");  // 60 today and this week: Day:2, Week:1 and Day:3 in score order
    // Cleared so that the lines below come from the second walk alone.
    ledger_.Lines.clear();
    const auto rest = ClaimMilestones();
    EXPECT_EQ(Claimed(rest), (std::vector<std::string>{"Day:2", "Week:1", "Day:3"}));
    ASSERT_TRUE(rest.ClaimedRewards);
    EXPECT_EQ(rest.ClaimedRewards->size(), 3u);
    // The number in brackets is the step. The week's step 1 and the day's step 1 therefore share a
    // tag, and only the amount, 50 against 20, separates them.
    EXPECT_EQ(ledger_.Lines, (std::vector<std::string>{"apply Coinx40 reward_daily_quest [2]",
                                                       "apply Coinx50 reward_daily_quest [1]",
                                                       "apply Coinx60 reward_daily_quest [3]"}));
    EXPECT_TRUE(Claimed(ClaimMilestones()).empty());  // nothing left
}

TEST_F(DailyMissionServiceTest, RefusedGrantEndsTheWalkAndKeepsWhatWasGranted) {
    Earn("Login");
    Earn("Card.LevelUp");
    Earn("Card.Unlock");  // 60: four milestones claimable
    // The answers are used up in call order: Day:1 is granted and Day:2 refused.
    ledger_.GrantAnswers = {true, false};
    // The three mission claims have saved already, so the walk is measured from here.
    const int saves = host_.Saves;
    const auto walk = ClaimMilestones();
    // A walk cut short still counts as a success; the claimed steps show how far it got.
    EXPECT_TRUE(walk.Success);
    EXPECT_EQ(Claimed(walk), std::vector<std::string>{"Day:1"});
    EXPECT_EQ(ledger_.Lines.size(), 2u);  // Day:2 was refused, the rest not tried
    // The milestone that was paid must be saved even though the walk ended on a refusal, or it
    // could be claimed again after a reload.
    EXPECT_EQ(host_.Saves, saves + 1);
    EXPECT_FALSE(record_.IsMilestoneClaimed(ResetDateType::Day, 2));

    ledger_.GrantAnswers = {false};
    EXPECT_TRUE(Claimed(ClaimMilestones()).empty());
    EXPECT_EQ(host_.Saves, saves + 1);  // nothing claimed, nothing saved

    // The scripted refusal is spent, so the ledger accepts again. The walk resumes at Day:2 and
    // does not pay Day:1 a second time.
    EXPECT_EQ(Claimed(ClaimMilestones()), (std::vector<std::string>{"Day:2", "Week:1", "Day:3"}));
}

TEST_F(DailyMissionServiceTest, WeekMilestoneCountsTheWholeWeekAndResetsOnMonday) {
    Earn("Card.Unlock");        // 30 on Monday
    SetNow(At(2026, 3, 3, 9));  // Tuesday: the day starts over
    // The same mission can be completed and claimed again because its progress and claim started
    // over with the day, while the week's score kept Monday's 30.
    Earn("Card.Unlock");        // 30 today, 60 this week
    const auto info = Await(service_->GetInfo({}));
    EXPECT_EQ(info.DailyScore, 30);
    EXPECT_EQ(info.WeeklyScore, 60);
    ASSERT_TRUE(info.Milestones);
    std::vector<std::string> claimable;
    for (const auto& m : *info.Milestones) {
        if (m.IsClaimable) claimable.push_back((m.ResetType == ResetDateType::Week ? "Week:" : "Day:") + std::to_string(m.Step));
    }
    // Today's 30 covers the day's 20, and the week's 60 covers its 50. If the day's milestones
    // read the weekly score, Day:2 and Day:3 would be listed too.
    EXPECT_EQ(claimable, (std::vector<std::string>{"Day:1", "Week:1"}));  // Day:2 needs 40 today

    SetNow(At(2026, 3, 9, 0, 0, 1));  // the next Monday just after midnight
    // Nothing is notified or claimed after the clock moves, so reading the board must be enough to
    // show the reset.
    const auto fresh = Await(service_->GetInfo({}));
    EXPECT_EQ(fresh.DailyScore, 0);
    EXPECT_EQ(fresh.WeeklyScore, 0);
    ASSERT_TRUE(fresh.Missions);
    for (const auto& m : *fresh.Missions) {
        EXPECT_EQ(m.CurrentCount, 0) << m.CodeName;
        EXPECT_FALSE(m.IsClaimed) << m.CodeName;
    }
}

TEST_F(DailyMissionServiceTest, BoardListsEveryMissionInSheetOrder) {
    EventBus::Notify("Card.LevelUp", 1);
    const auto info = Await(service_->GetInfo({}));
    ASSERT_TRUE(info.Success);
    ASSERT_TRUE(info.Missions);
    ASSERT_EQ(info.Missions->size(), 3u);
    // Missions keep the order of their rows, M10, M20, M30, so the second entry is M20.
    const auto& m20 = (*info.Missions)[1];
    EXPECT_EQ(m20.CodeName, "M20");
    EXPECT_EQ(m20.Description, "Do M20 2 times, 2!");  // every {0} is the target
    EXPECT_EQ(m20.CurrentCount, 1);
    EXPECT_EQ(m20.TargetValue, 2);
    EXPECT_EQ(m20.Score, 20);
    EXPECT_FALSE(m20.IsCompleted);
    ASSERT_TRUE(info.Milestones);
    ASSERT_EQ(info.Milestones->size(), 4u);
    // The rows were added as 60, 20, 50, 40; the board gives them as 20, 40, 50, 60, with the
    // week's milestone sorted in among the day's.
    EXPECT_EQ((*info.Milestones)[0].RequiredScore, 20);
    EXPECT_EQ((*info.Milestones)[3].RequiredScore, 60);
    EXPECT_EQ(DailyMissionService::FormatDescription("no marker", 3), "no marker");
    EXPECT_EQ(DailyMissionService::FormatDescription("", 3), "");

    // Disposed: events no longer count.
    service_->Dispose();
    // Progress stays at the 1 counted before disposal; a subscription still alive would make it 2.
    // TearDown then destroys a service that was already disposed, so both steps have to work in
    // sequence.
    EventBus::Notify("Card.LevelUp", 1);
    EXPECT_EQ(record_.GetProgress("M20"), 1);
}

}  // namespace
}  // namespace cb::services
