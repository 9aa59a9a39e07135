// The attendance service: the seven-day walk on server days, one claim per UTC day also when the
// clock steps back, random rewards rolled before they are paid, and what a failed or concurrent claim
// leaves behind.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "catalog/parse/SpecRewardTables.h"
#include "domain/relic/reward/DungeonRewardHelper.h"
#include "player/user/UserAttendanceData.h"
#include "player/user/UserCurrencyData.h"
#include "services/economy/AttendanceService.h"
#include "tests/fixtures/UserFixture.h"
#include "tests/services/economy/EconomyFakes.h"

namespace cb::services {
namespace {

using namespace cb::services::testing;
using profile::testing::At;
using cb::tables::CurrencyUseType;
using std::chrono::hours;
using std::chrono::seconds;

class AttendanceServiceTest : public profile::testing::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        tables::SpecRowSet rows;
        rows.ServerItem = {profile::testing::CurrencyRow(1, "Coin", CurrencyUseType::None),
                           profile::testing::CurrencyRow(2, "Gem", CurrencyUseType::None)};
        tables::RandomRewardRow box;
        box.CodeName = "Box";
        box.Rewards = {"Currency,Gem,7,1"};
        rows.RandomReward = {box};
        // Day d pays d x 10 Coin; day 5 has no row; day 7 is listed twice and the later row wins;
        // day 3 adds a roll on the box.
        for (int32_t day : {1, 2, 3, 4, 6, 7, 7}) {
            tables::AttendanceRow row;
            row.Id = static_cast<int32_t>(rows.Attendance.size()) + 1;
            row.Day = day;
            std::vector<std::string> cells = {"Currency,Coin," +
                                              std::to_string(day * 10 + (rows.Attendance.size() == 6 ? 5 : 0))};
            if (day == 3) cells.push_back("Random,Box,1");
            row.Rewards = cells;
            rows.Attendance.push_back(row);
        }
        UseTables(std::move(rows));
        rewardTables_ = std::make_unique<catalog::SpecRewardTables>(Lookup());
        helper_ = std::make_unique<domain::DungeonRewardHelper>(*rewardTables_, random_);
        service_ = std::make_unique<AttendanceService>(host_, attendance_, ledger_, *helper_);
    }

    AttendanceClaimResponse Claim() { return Await(service_->Claim({})); }
    AttendanceStatusResponse Status() { return Await(service_->GetStatus({})); }

    CountingHost host_;
    player::UserCurrencyData currency_;
    player::UserAttendanceData attendance_;
    ScriptedLedger ledger_{currency_};
    FirstPick random_;
    std::unique_ptr<catalog::SpecRewardTables> rewardTables_;
    std::unique_ptr<domain::DungeonRewardHelper> helper_;
    std::unique_ptr<AttendanceService> service_;
};

TEST_F(AttendanceServiceTest, WalksTheSevenDaysAndStartsOver) {
    const auto fresh = Status();
    EXPECT_TRUE(fresh.Success);
    EXPECT_EQ(fresh.CurrentDay, 1);
    EXPECT_TRUE(fresh.CanClaim);
    EXPECT_EQ(fresh.TotalClaimed, 0);

    const std::vector<std::string> paid = {
        "apply Coinx10 reward_attendance []",          "apply Coinx20 reward_attendance []",
        "apply Coinx30 Gemx7 reward_attendance []",    "apply Coinx40 reward_attendance []",
        /* day 5 has no row: claimed without a grant */ "apply Coinx60 reward_attendance []",
        "apply Coinx75 reward_attendance []",
    };
    for (int32_t day = 1; day <= 7; ++day) {
        SetNow(At(2026, 3, 1 + day, 9));
        const auto claim = Claim();
        ASSERT_TRUE(claim.Success) << day;
        EXPECT_EQ(claim.ClaimedDay, day);
        ASSERT_TRUE(claim.Rewards);
        EXPECT_EQ(claim.Rewards->size(), day == 5 ? 0u : day == 3 ? 2u : 1u) << day;
    }
    EXPECT_EQ(ledger_.Lines, paid);
    EXPECT_EQ(host_.Saves, 7);
    const auto closed = Status();
    EXPECT_EQ(closed.CurrentDay, 1);
    EXPECT_FALSE(closed.CanClaim);
    EXPECT_EQ(closed.TotalClaimed, 7);

    // Missed days do not break the cycle: a week later the next claim is day 1 again.
    SetNow(At(2026, 3, 16, 9));
    EXPECT_EQ(Claim().ClaimedDay, 1);
}

TEST_F(AttendanceServiceTest, OneClaimPerServerDay) {
    SetNow(At(2026, 3, 2, 0, 0, 10));  // a Monday, ten seconds after midnight UTC
    ASSERT_TRUE(Claim().Success);
    struct Case {
        const char* Name;
        profile::testing::TimePoint Now;
        bool CanClaim;
    };
    // Applied in order; none of them claims, so each reads the same stamped claim.
    const std::vector<Case> cases = {
        {"same second", At(2026, 3, 2, 0, 0, 10), false},
        {"clock stepped back over midnight", At(2026, 3, 1, 23, 59, 59), false},
        {"clock stepped back twenty hours", At(2026, 3, 1, 4), false},
        {"last second of the day", At(2026, 3, 2, 23, 59, 59), false},
        {"at midnight", At(2026, 3, 3, 0, 0, 0), true},
        {"next day", At(2026, 3, 3, 12), true},
    };
    for (const auto& c : cases) {
        SetNow(c.Now);
        EXPECT_EQ(Status().CanClaim, c.CanClaim) << c.Name;
        if (!c.CanClaim) {
            const auto again = Claim();
            EXPECT_FALSE(again.Success) << c.Name;
            ASSERT_TRUE(again.Error) << c.Name;
            EXPECT_EQ(again.Error->Code, "ALREADY_CLAIMED") << c.Name;
            EXPECT_EQ(again.Error->Message, "오늘 이미 출석 보상을 수령했습니다.") << c.Name;
        }
    }
    EXPECT_EQ(ledger_.Lines.size(), 1u);  // paid once
    EXPECT_EQ(Status().CurrentDay, 2);
    EXPECT_EQ(Claim().ClaimedDay, 2);     // on the next day
}

TEST_F(AttendanceServiceTest, RefusedOrFailedGrantLeavesTheDayOpen) {
    ledger_.Accept = false;
    const auto refused = Claim();
    EXPECT_FALSE(refused.Success);
    ASSERT_TRUE(refused.Error);
    EXPECT_EQ(refused.Error->Code, "GRANT_FAILED");
    EXPECT_EQ(refused.Error->Message, "출석 보상 지급 실패");
    EXPECT_TRUE(Status().CanClaim);
    EXPECT_EQ(host_.Saves, 0);

    ledger_.Accept = true;
    ledger_.Throw = true;
    EXPECT_THROW(Claim(), std::runtime_error);
    EXPECT_TRUE(Status().CanClaim);

    // The claim key was left on both ways out, so the retry is paid.
    ledger_.Throw = false;
    const auto retried = Claim();
    ASSERT_TRUE(retried.Success);
    EXPECT_EQ(retried.ClaimedDay, 1);
    EXPECT_EQ(Status().CurrentDay, 2);
    EXPECT_EQ(host_.Saves, 1);
}

TEST_F(AttendanceServiceTest, SecondClaimWhileTheFirstAwaitsItsGrantIsRefused) {
    platform::async::CompletionSource<bool> answer;
    ledger_.HoldApply = &answer;
    auto first = service_->Claim({});
    EXPECT_FALSE(first.IsCompleted());

    const auto second = Claim();
    EXPECT_FALSE(second.Success);
    ASSERT_TRUE(second.Error);
    EXPECT_EQ(second.Error->Code, "INVALID_REQUEST");
    EXPECT_EQ(second.Error->Message, "수령 처리 중");

    answer.SetResult(true);
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_TRUE(first.Result().Success);
    EXPECT_EQ(ledger_.Lines.size(), 1u);
    EXPECT_EQ(Status().CurrentDay, 2);
}

}  // namespace
}  // namespace cb::services
