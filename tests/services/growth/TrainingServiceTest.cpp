// The training service over floors costing 10 coins each (floor 3 also rewards 4) and advance
// rows for ranks 1 and 2: steps within a tier's cap, a rank-up ending a request, a short balance,
// and the settlement's debounce, save and rollback on the virtual clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/user/UserCurrencyData.h"
#include "player/user/UserTrainingData.h"
#include "services/growth/TrainingService.h"
#include "tests/fixtures/UserFixture.h"
#include "tests/fixtures/VirtualDelays.h"
#include "tests/fixtures/services/CountingHost.h"
#include "tests/fixtures/services/RecordingPorts.h"

namespace cb::services {
namespace {

using testing::Await;
using testing::ExpectError;

class TrainingServiceTest : public profile::testing::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        tables::SpecRowSet rows;
        for (int32_t floor = 1; floor <= 40; ++floor) {
            tables::TrainingRow row;
            row.floor = floor;
            row.cost = 10;
            row.RewardValue = floor == 3 ? 4 : 0;
            rows.Training.push_back(row);
        }
        for (int32_t id : {1, 2}) {
            tables::TrainingAdvanceRow row;
            row.id = id;
            rows.TrainingAdvance.push_back(row);
        }
        rows.ServerItem = {profile::testing::CurrencyRow(1, "Coin", tables::CurrencyUseType::None)};
        UseTables(std::move(rows));
        service = std::make_unique<TrainingService>(
            host, signals, training, ledger,
            [this](int32_t ms, platform::async::CancellationToken token) { return delays.Delay(ms, std::move(token)); });
    }
    void TearDown() override {
        service.reset();
        delays.AdvanceTo(delays.Now());
        RecordTest::TearDown();
    }
    void Give(int32_t n) { currency.Internal_AddCurrency(Lookup().CurrencyObject("Coin").get(), n); }
    int32_t Coins() { return currency.GetCurrencyCount(Lookup().CurrencyObject("Coin").get()); }

    cb::testing::VirtualDelays delays;
    testing::CountingHost host;
    testing::RecordingGrowthSignals signals;
    player::UserCurrencyData currency;
    player::UserTrainingData training;
    testing::RecordLedger ledger{currency};
    std::unique_ptr<TrainingService> service;
};

TEST_F(TrainingServiceTest, StepsStopAtTheCapTheBalanceAndARankUp) {
    ExpectError(Await(service->UpgradeTraining({TrainingStatType::Atk, 0})), "INVALID_REQUEST",
                "요청이 비어있거나 Count가 0 이하입니다.", "count 0");
    ExpectError(Await(service->UpgradeTraining({TrainingStatType::Atk, 3})), "INSUFFICIENT_CURRENCY",
                "강화할 수 없습니다.", "no coins");
    Give(25);
    // Two of three steps are paid; floor 3's reward is not reached.
    const auto partial = Await(service->UpgradeTraining({TrainingStatType::Atk, 3}));
    ASSERT_TRUE(partial.Success);
    EXPECT_FALSE(partial.Error);
    EXPECT_EQ(partial.AppliedCount, 2);
    EXPECT_EQ(partial.AtkLevel, 2);
    EXPECT_EQ(Coins(), 5);
    // One refused spend with no coins, two paid, one refused at 5 coins.
    EXPECT_EQ(ledger.Calls, std::vector<std::string>(4, "Use Coin 10 training_cost atk"));

    Give(1000);
    const auto reward = Await(service->UpgradeTraining({TrainingStatType::Hp, 1}));
    EXPECT_EQ(reward.RewardedCoin, 4);
    EXPECT_EQ(ledger.Calls.back(), "Add Coin 4 reward_rank_up ");
    // Atk stops at the tier's cap of 10.
    const auto capped = Await(service->UpgradeTraining({TrainingStatType::Atk, 20}));
    EXPECT_EQ(capped.AtkLevel, 10);
    ExpectError(Await(service->UpgradeTraining({TrainingStatType::Atk, 1})), "MAX_LEVEL", "강화할 수 없습니다.", "cap");
    // The ninth HP step opens tier 1 and ends the request with steps left.
    const auto rank = Await(service->UpgradeTraining({TrainingStatType::Hp, 20}));
    EXPECT_EQ(rank.AppliedCount, 9);
    EXPECT_EQ(rank.HpLevel, 10);
    EXPECT_EQ(rank.AdvancementLevel, 1);
    EXPECT_TRUE(rank.Advanced);
    EXPECT_EQ(signals.Events, std::vector<std::string>{"RANK_UP 1"});
    // Tier 2 has no advance row: the end of training.
    training.Internal_SetLevels(20, 20);
    ExpectError(Await(service->UpgradeTraining({TrainingStatType::Hp, 1})), "MAX_LEVEL", "강화할 수 없습니다.", "end");
    EXPECT_EQ(host.Saves, 1);  // only the rank-up's immediate settlement saved
}

TEST_F(TrainingServiceTest, SettlesAfterAQuietTimeAndSavesOnce) {
    Give(100);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Await(service->UpgradeTraining({TrainingStatType::Atk, 1})).Success);
        delays.AdvanceTo(delays.Now() + 200);
    }
    EXPECT_EQ(ledger.Settles, 0);
    delays.AdvanceTo(1000);
    EXPECT_EQ(ledger.Settles, 1);
    EXPECT_EQ(host.Saves, 1);
    EXPECT_EQ(training.AtkLevel(), 3);
}

TEST_F(TrainingServiceTest, RefusedSettlementRollsTheBatchBackAndTellsListeners) {
    Give(100);
    int rejected = 0;
    auto subscription = service->OnSettleRejected().Subscribe([&] { ++rejected; });
    ASSERT_TRUE(Await(service->UpgradeTraining({TrainingStatType::Atk, 3})).Success);
    ledger.Outcome = SettleOutcome::Rejected;
    Await(service->FlushSettlement());
    EXPECT_EQ(training.AtkLevel(), 0);
    EXPECT_EQ(rejected, 1);
    EXPECT_EQ(signals.StatsUpdates, 2);  // the steps, then the rollback

    ledger.Outcome = SettleOutcome::Unknown;
    ASSERT_TRUE(Await(service->UpgradeTraining({TrainingStatType::Hp, 2})).Success);
    Await(service->FlushSettlement());
    EXPECT_EQ(training.HpLevel(), 2);  // undecided: the steps stay
    EXPECT_EQ(rejected, 1);
}

}  // namespace
}  // namespace cb::services
