// The training settlement on a virtual millisecond clock: debounce and longest wait, rollback
// of refused upgrades while later ones stay, serialized flushes and unknown outcomes.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/async/CompletionSource.h"
#include "platform/async/Task.h"
#include "player/user/TrainingSettlement.h"
#include "player/user/UserTrainingData.h"
#include "tests/fixtures/VirtualDelays.h"

namespace cb::player {
namespace {

using cb::platform::async::CancellationToken;
using cb::platform::async::CompletionSource;
using cb::platform::async::Task;

using cb::testing::VirtualDelays;

class TrainingSettlementTest : public ::testing::Test {
protected:
    // A settlement destroyed with its timer running cancels the timer's wait; the virtual clock
    // ends cancelled waits when it next moves, so move it once more and no wait is left behind.
    void TearDown() override { delays.AdvanceTo(delays.Now()); }

    Task<TrainingSettleOutcome> Settle() {
        settleTimes.push_back(delays.Now());
        if (gate) {
            const auto outcome = co_await gate->Task();
            co_return outcome;
        }
        co_return outcome;
    }
    Task<void> Save() {
        ++saves;
        co_return;
    }
    std::unique_ptr<TrainingSettlement> Make() {
        return std::make_unique<TrainingSettlement>(
            &record, [this] { return Settle(); }, [this] { return Save(); },
            [this](int32_t ms, CancellationToken token) { return delays.Delay(ms, std::move(token)); });
    }
    // One upgrade of the attack level, reported as the service does.
    void UpgradeAtk(TrainingSettlement& settlement) {
        const int32_t atk = record.AtkLevel();
        const int32_t hp = record.HpLevel();
        record.Internal_SetLevels(atk + 1, hp);
        settlement.Touch(atk, hp);
    }

    UserTrainingData record;
    VirtualDelays delays;
    TrainingSettleOutcome outcome = TrainingSettleOutcome::Settled;
    std::optional<CompletionSource<TrainingSettleOutcome>> gate;
    std::vector<int64_t> settleTimes;
    int saves = 0;
};

TEST_F(TrainingSettlementTest, SettlesAfterAPauseWithoutChanges) {
    auto settlement = Make();
    UpgradeAtk(*settlement);
    delays.AdvanceTo(200);
    UpgradeAtk(*settlement);
    delays.AdvanceTo(400);
    UpgradeAtk(*settlement);
    delays.AdvanceTo(999);
    EXPECT_TRUE(settleTimes.empty());
    delays.AdvanceTo(1000);
    EXPECT_EQ(settleTimes, std::vector<int64_t>{1000});
    EXPECT_FALSE(settlement->HasPending());
    EXPECT_EQ(saves, 1);
}

TEST_F(TrainingSettlementTest, SteadyUpgradesSettleAtTheLongestWait) {
    auto settlement = Make();
    for (int64_t t = 0; t <= 10000; t += 400) {
        delays.AdvanceTo(t);
        UpgradeAtk(*settlement);
    }
    delays.AdvanceTo(10000);
    EXPECT_EQ(settleTimes, (std::vector<int64_t>{3000, 6200, 9400}));
}

TEST_F(TrainingSettlementTest, ARefusalRollsBackOnlyTheRefusedSteps) {
    auto settlement = Make();
    int rejected = 0;
    auto sub = settlement->OnRejected.Subscribe([&] { ++rejected; });
    UpgradeAtk(*settlement);  // 0 -> 1, refused below
    gate.emplace();
    auto flush = settlement->FlushAsync();
    UpgradeAtk(*settlement);  // 1 -> 2 and 2 -> 3 while the settlement runs
    UpgradeAtk(*settlement);
    outcome = TrainingSettleOutcome::Rejected;
    gate->TrySetResult(TrainingSettleOutcome::Rejected);
    EXPECT_TRUE(flush.IsCompleted());
    EXPECT_EQ(record.AtkLevel(), 2);
    EXPECT_TRUE(settlement->HasPending());
    EXPECT_EQ(rejected, 1);
    EXPECT_EQ(saves, 1);

    // The next settlement is accepted: nothing more is pending.
    gate.reset();
    outcome = TrainingSettleOutcome::Settled;
    auto again = settlement->FlushAsync();
    EXPECT_TRUE(again.IsCompleted());
    EXPECT_FALSE(settlement->HasPending());
    EXPECT_EQ(record.AtkLevel(), 2);
}

TEST_F(TrainingSettlementTest, FlushesRunOneAtATimeAndUnknownKeepsThePending) {
    auto settlement = Make();
    UpgradeAtk(*settlement);
    gate.emplace();
    auto first = settlement->FlushAsync();
    auto second = settlement->FlushAsync();
    EXPECT_EQ(settleTimes.size(), 1u);
    gate->TrySetResult(TrainingSettleOutcome::Settled);
    EXPECT_TRUE(first.IsCompleted());
    EXPECT_TRUE(second.IsCompleted());
    EXPECT_EQ(settleTimes.size(), 1u);  // nothing was left for the second

    gate.reset();
    outcome = TrainingSettleOutcome::Unknown;
    UpgradeAtk(*settlement);
    auto unknown = settlement->FlushAsync();
    EXPECT_TRUE(unknown.IsCompleted());
    EXPECT_TRUE(settlement->HasPending());
    EXPECT_EQ(record.AtkLevel(), 2);
    delays.AdvanceTo(5000);  // the flush stopped the timer: no settlement of its own
    EXPECT_EQ(settleTimes.size(), 2u);
}

}  // namespace
}  // namespace cb::player
