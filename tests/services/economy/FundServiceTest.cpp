// Growth fund claims: every open row of a fund on one tier at once, the rare tier only for
// holders, each (row, tier) once, a refused grant claiming nothing, a claim of the same fund and
// tier refused while one grants; and the unlock marks.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalog/parse/SpecRewardTables.h"
#include "domain/relic/reward/DungeonRewardHelper.h"
#include "player/fund/DungeonClear.h"
#include "player/user/UserCurrencyData.h"
#include "profile/shop/UserFundData.h"
#include "profile/shop/PeriodCount.h"
#include "profile/shop/UserPurchaseData.h"
#include "services/economy/FundService.h"
#include "tests/fixtures/UserFixture.h"
#include "tests/services/economy/EconomyFakes.h"

namespace cb::services {
namespace {

using namespace cb::services::testing;

// Fixture for the claim tests. SetUp builds the reward tables, the helper that reads them and the
// service over both; a test then changes the floors, purchases or ledger answers and looks at the
// record, the ledger lines and the save count.
class FundServiceTest : public profile::testing::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        tables::SpecRowSet rows;
        rows.ServerItem = CoinAndGem();
        // The id doubles as the amount: row 11 pays 11 Coin on tier 0 and 11 Gem on tier 1, so an
        // expected text such as Coinx12 names the row it came from.
        auto row = [&](int32_t id, int32_t fund, int32_t floor) {
            tables::FundRewardRow r;
            r.Id = id;
            r.FundId = fund;
            r.DungeonClear = "Daily,Tower," + std::to_string(floor);
            r.NormalRewards = std::vector<std::string>{"Currency,Coin," + std::to_string(id)};
            r.RareRewards = std::vector<std::string>{"Currency,Gem," + std::to_string(id)};
            rows.FundReward.push_back(r);
        };
        row(11, 7, 1);
        row(12, 7, 2);
        row(13, 7, 3);
        row(14, 7, 9);  // not cleared
        row(21, 8, 1);  // another fund
        UseTables(std::move(rows));
        // The order matters from here: the reward tables read the rows installed just above, the
        // helper keeps to the reward tables, and the service is handed the helper.
        rewardTables_ = std::make_unique<catalog::SpecRewardTables>(Lookup());
        helper_ = std::make_unique<domain::DungeonRewardHelper>(*rewardTables_, random_);
        service_ = std::make_unique<FundService>(host_, record_, floors_, purchases_, ledger_, *helper_);
        // Floor 3 opens rows 11 to 13 (floors 1, 2 and 3) and leaves row 14, which asks for 9.
        // Floors are read at claim time, so a test may raise this later.
        floors_.Cleared["Tower"] = 3;
    }
    // A refused claim and a claim with nothing open both come back as an empty list, so tests tell
    // them apart by the ledger lines and saves.
    std::vector<std::string> Claim(int32_t fund, int32_t tier) {
        std::vector<std::string> lines;
        for (const auto& item : Await(service_->Claim(fund, tier))) lines.push_back(item.Code() + "x" + std::to_string(item.Value()));
        return lines;
    }

    CountingHost host_;
    player::UserCurrencyData currency_;
    profile::UserFundData record_;
    Floors floors_;
    Purchases purchases_;
    ScriptedLedger ledger_{currency_};
    FirstPick random_;
    std::unique_ptr<catalog::SpecRewardTables> rewardTables_;
    std::unique_ptr<domain::DungeonRewardHelper> helper_;
    std::unique_ptr<FundService> service_;
};

TEST_F(FundServiceTest, OneClaimTakesEveryOpenRowOfATierOnce) {
    EXPECT_EQ(Claim(7, 0), (std::vector<std::string>{"Coinx11", "Coinx12", "Coinx13"}));
    // Three rows go out as a single grant, so the ledger accepts or refuses them together.
    EXPECT_EQ(ledger_.Lines, std::vector<std::string>{"apply Coinx11 Coinx12 Coinx13 reward_fund [0]"});
    EXPECT_TRUE(record_.IsClaimed(13, 0));
    EXPECT_FALSE(record_.IsClaimed(13, 1));  // the other tier is untouched
    EXPECT_FALSE(record_.IsClaimed(14, 0));
    EXPECT_EQ(host_.Saves, 1);
    EXPECT_TRUE(Claim(7, 0).empty());
    EXPECT_EQ(host_.Saves, 1);

    EXPECT_TRUE(Claim(7, 1).empty());  // the fund is not held
    purchases_.Bought["Fund:7"] = 1;
    EXPECT_EQ(Claim(7, 1), (std::vector<std::string>{"Gemx11", "Gemx12", "Gemx13"}));
    EXPECT_TRUE(Claim(7, 2).empty());  // no such tier

    // Floor 9 opens row 14. Rows 11 to 13 stay claimed, so this second payment holds nothing but
    // Coinx14.
    floors_.Cleared["Tower"] = 9;
    EXPECT_EQ(Claim(7, 0), std::vector<std::string>{"Coinx14"});
}

TEST_F(FundServiceTest, RefusedGrantClaimsNothingAndAClaimRunningRefusesItsTwin) {
    ledger_.Accept = false;
    EXPECT_TRUE(Claim(7, 0).empty());
    EXPECT_FALSE(record_.IsClaimed(11, 0));
    EXPECT_EQ(host_.Saves, 0);
    ledger_.Accept = true;

    platform::async::CompletionSource<bool> answer;
    ledger_.HoldApply = &answer;
    auto first = service_->Claim(7, 0);
    EXPECT_FALSE(first.IsCompleted());
    // Refused before it reaches the ledger, which is why the count below is 2 and not 3.
    EXPECT_TRUE(Claim(7, 0).empty());     // the same fund and tier: refused
    ledger_.HoldApply = nullptr;
    answer.SetResult(true);
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_EQ(first.Result().size(), 3u);
    EXPECT_EQ(ledger_.Lines.size(), 2u);  // the refused try and the first claim
    EXPECT_EQ(Claim(8, 0), std::vector<std::string>{"Coinx21"});
}

TEST_F(FundServiceTest, UnlockMarksAndTheBaseline) {
    Await(service_->MarkUnlockShown({}));
    EXPECT_EQ(host_.Saves, 0);
    // A repeated id costs no second save.
    Await(service_->MarkUnlockShown({7, 7}));
    EXPECT_TRUE(record_.IsUnlockShown(7));
    EXPECT_EQ(host_.Saves, 1);
    // Unlike an empty unlock list, an empty baseline still saves, because the done flag itself
    // changes.
    Await(service_->MarkBaseline({}));
    EXPECT_TRUE(record_.IsBaselineDone());
    EXPECT_EQ(host_.Saves, 2);
    Await(service_->MarkBaseline({8}));
    EXPECT_TRUE(record_.IsUnlockShown(8));
}

}  // namespace
}  // namespace cb::services
