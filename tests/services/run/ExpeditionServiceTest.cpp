// The idle expedition: accrual from the claim baseline up to the cap, the coins and seeded
// rolls of the whole clears, the claim that resets the baseline only once its grant stands, and
// the two daily-limited fast-forwards with the stamina given back when their grant is refused.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/helpers/SplitMixRandomSource.h"
#include "player/user/AbilityBonusCache.h"
#include "player/user/UserAbilityData.h"
#include "player/user/UserCampaignData.h"
#include "player/user/UserCurrencyData.h"
#include "player/user/UserExpeditionData.h"
#include "services/run/ExpeditionService.h"
#include "tests/fixtures/services/CountingHost.h"
#include "tests/fixtures/services/RecordingPorts.h"
#include "tests/fixtures/services/RunTablesFixture.h"

namespace cb::services {
namespace {

using testing::Await;
using testing::ExpectError;

std::vector<std::string> Lines(const ObtainableList& items) {
    std::vector<std::string> out;
    if (items) {
        for (const auto& item : *items) out.push_back(item.Code() + " " + std::to_string(item.Value()));
    }
    return out;
}

class ExpeditionServiceTest : public testing::RunTablesTest {
protected:
    void SetUp() override {
        RunTablesTest::SetUp();
        campaign.Internal_Complete("C1");  // C2 is the current campaign
        service.emplace(host, database, ExpeditionRecords{currency, expedition, campaign, abilities}, ledger,
                        RewardTables(), random);
        currency.Internal_SetCurrency(CurrencyOf("Stamina"), 30);
    }
    void Later(double hours) {
        SetNow(Now() + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                           std::chrono::duration<double, std::ratio<3600>>(hours)));
    }
    int32_t Stamina() { return currency.GetCurrencyCount(CurrencyOf("Stamina")); }

    testing::CountingHost host;
    testing::EntryConfigDatabase database;
    testing::EventKeys events;
    player::UserCurrencyData currency;
    player::UserExpeditionData expedition;
    player::UserCampaignData campaign;
    player::UserAbilityData abilityRecord;
    player::AbilityBonusCache abilities{&abilityRecord};
    testing::RecordLedger ledger{currency};
    core::SplitMixRandomSource random{3};
    std::optional<ExpeditionService> service;
};

TEST_F(ExpeditionServiceTest, AccrualFromTheBaselineUpToTheCap) {
    const auto first = Await(service->GetState());
    ASSERT_TRUE(first.Success);
    EXPECT_EQ(first.CampaignCode, "C2");
    EXPECT_EQ(first.AccumHours, 0.0);
    EXPECT_EQ(first.PendingClears, 0);
    EXPECT_TRUE(first.PendingRewards->empty());
    EXPECT_NE(expedition.LastClaimTicks(), 0);
    EXPECT_EQ(host.Saves, 0);  // the first baseline goes with a later save

    struct Case {
        double HoursLater;
        double Hours;
        int32_t Clears;
        bool Capped;
        std::vector<std::string> Pending;
    } cases[] = {
        {10, 10, 2, false, {"Coin 100", "Gem 2"}},  // 2.5 clears of coins, 2 rolls
        {20, 24, 6, true, {"Coin 240", "Gem 6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Hours);
        Later(c.HoursLater);
        const auto state = Await(service->GetState());
        EXPECT_NEAR(state.AccumHours, c.Hours, 1e-9);
        EXPECT_EQ(state.PendingClears, c.Clears);
        EXPECT_EQ(state.IsCapped, c.Capped);
        EXPECT_EQ(state.MaxAccumHours, 24);
        EXPECT_EQ(Lines(state.PendingRewards), c.Pending);
    }
    // A clock set back before the baseline accrues nothing.
    Later(-40);
    EXPECT_EQ(Await(service->GetState()).AccumHours, 0.0);

    const auto state = Await(service->GetState());
    EXPECT_EQ(state.StaminaUsesLeft, 3);
    EXPECT_EQ(state.AdUsesLeft, 2);
    EXPECT_EQ(state.StaminaCostPerUse, 10);
    EXPECT_FALSE(state.IsStaminaUnlimited);
    EXPECT_EQ(host.Saves, 0);
}

TEST_F(ExpeditionServiceTest, ClaimResetsTheBaselineOnlyOnceItsGrantStands) {
    Await(service->GetState());
    const int64_t baseline = expedition.LastClaimTicks();
    Later(9);
    ledger.Refuse = true;
    const auto refused = Await(service->Claim());
    ExpectError(refused, "GRANT_FAILED", "원정 보상 지급 실패", "refused");
    EXPECT_TRUE(refused.Rewards->empty());
    EXPECT_EQ(expedition.LastClaimTicks(), baseline);
    EXPECT_EQ(host.Saves, 0);

    ledger.Refuse = false;
    ledger.Calls.clear();
    const auto claimed = Await(service->Claim());
    ASSERT_TRUE(claimed.Success);
    EXPECT_EQ(claimed.ClaimedClears, 2);
    EXPECT_EQ(Lines(claimed.Rewards), (std::vector<std::string>{"Coin 90", "Gem 2"}));
    EXPECT_EQ(ledger.Calls, (std::vector<std::string>{"Apply Coin 90 reward_expedition normal",
                                                      "Apply Gem 2 reward_expedition normal"}));
    EXPECT_GT(expedition.LastClaimTicks(), baseline);
    EXPECT_EQ(host.Saves, 1);

    // Nothing accrued: an empty claim that still resets the baseline.
    ledger.Calls.clear();
    const auto empty = Await(service->Claim());
    EXPECT_TRUE(empty.Success);
    EXPECT_TRUE(empty.Rewards->empty());
    EXPECT_TRUE(ledger.Calls.empty());
}

TEST_F(ExpeditionServiceTest, StaminaFastForwardPaysTwoClearsWithinTheDailyLimit) {
    for (int use = 0; use < 3; ++use) {
        const auto done = Await(service->FastForwardStamina());
        ASSERT_TRUE(done.Success) << use;
        EXPECT_EQ(Lines(done.Rewards), (std::vector<std::string>{"Coin 80", "Gem 2"}));
        EXPECT_EQ(done.TotalEntryCost, 10);
        EXPECT_EQ(done.StaminaUsesLeft, 2 - use);
        EXPECT_EQ(done.AdUsesLeft, 2);
    }
    EXPECT_EQ(Stamina(), 0);
    EXPECT_EQ(ledger.Calls[0], "Use Stamina 10 expedition ");
    EXPECT_EQ(ledger.Calls[1], "Apply Coin 80 reward_expedition speed");
    EXPECT_EQ(events.Keys, (std::vector<std::string>(3, "Expedition.FastForward 1")));
    ExpectError(Await(service->FastForwardStamina()), "LIMIT_EXCEEDED", "스태미너 즉시클리어 일일 한도 소진", "limit");
    EXPECT_EQ(host.Saves, 3);
}

TEST_F(ExpeditionServiceTest, StaminaFastForwardRefusalsLeaveTheStamina) {
    currency.Internal_SetCurrency(CurrencyOf("Stamina"), 9);
    ExpectError(Await(service->FastForwardStamina()), "INSUFFICIENT_CURRENCY", "스태미너 부족: 보유 9, 필요 10", "low");
    EXPECT_TRUE(ledger.Calls.empty());

    currency.Internal_SetCurrency(CurrencyOf("Stamina"), 10);
    ledger.RefuseCall = 0;
    ExpectError(Await(service->FastForwardStamina()), "INSUFFICIENT_CURRENCY", "스태미너 차감 실패", "spend refused");

    ledger.Calls.clear();
    ledger.RefuseCall = 1;  // the grant
    ExpectError(Await(service->FastForwardStamina()), "GRANT_FAILED", "즉시클리어 보상 지급 실패", "grant refused");
    EXPECT_EQ(ledger.Calls.back(), "Add Stamina 10 expedition ");
    EXPECT_EQ(Stamina(), 10);
    EXPECT_EQ(expedition.StaminaUsedToday(), 0);
    EXPECT_TRUE(events.Keys.empty());
    EXPECT_EQ(host.Saves, 0);

    // A free entry costs nothing.
    database.Entry->_currencyType = player::DungeonEntryConfig::CurrencyType::Free;
    ledger.RefuseCall = -1;
    ledger.Calls.clear();
    const auto free = Await(service->FastForwardStamina());
    ASSERT_TRUE(free.Success);
    EXPECT_EQ(free.TotalEntryCost, 0);
    EXPECT_EQ(ledger.Calls.size(), 2u);  // the two grant lines only
}

TEST_F(ExpeditionServiceTest, AdFastForwardHasItsOwnLimitAndDetail) {
    for (int use = 0; use < 2; ++use) {
        const auto done = Await(service->FastForwardAd());
        ASSERT_TRUE(done.Success);
        EXPECT_EQ(done.TotalEntryCost, 0);
        EXPECT_EQ(done.AdUsesLeft, 1 - use);
        EXPECT_EQ(done.StaminaUsesLeft, 3);
    }
    EXPECT_EQ(ledger.Calls[0], "Apply Coin 80 reward_expedition speed_ad");
    EXPECT_EQ(Stamina(), 30);
    ExpectError(Await(service->FastForwardAd()), "LIMIT_EXCEEDED", "광고 즉시클리어 일일 한도 소진", "third");
    ledger.Refuse = true;
    expedition.Internal_ResetAll();
    ExpectError(Await(service->FastForwardAd()), "GRANT_FAILED", "즉시클리어 보상 지급 실패", "refused");
    EXPECT_EQ(expedition.AdUsedToday(), 0);
}

TEST_F(ExpeditionServiceTest, NoCampaignRefusesEveryOperation) {
    catalog::SpecCatalog::Bind(nullptr);
    ExpectError(Await(service->GetState()), "NOT_FOUND", "현재 캠페인 없음", "state");
    ExpectError(Await(service->Claim()), "NOT_FOUND", "현재 캠페인 없음", "claim");
    ExpectError(Await(service->FastForwardStamina()), "NOT_FOUND", "현재 캠페인 없음", "stamina");
    ExpectError(Await(service->FastForwardAd()), "NOT_FOUND", "현재 캠페인 없음", "ad");
    EXPECT_EQ(expedition.LastClaimTicks(), 0);
}

// The configuration keys with their bounds: a cap below the hours of one clear is raised to it,
// a negative daily limit reads as 0.
class ExpeditionConfigTest : public ExpeditionServiceTest {
protected:
    void AddRows(tables::SpecRowSet& rows) override {
        using tables::testing::ConfigRow;
        rows.GameConfig = {ConfigRow("Expedition_HoursPerClear", "3"), ConfigRow("Expedition_MaxAccumHours", "2"),
                           ConfigRow("Expedition_StaminaUsesPerDay", "-1"), ConfigRow("Expedition_AdUsesPerDay", "1")};
    }
};

TEST_F(ExpeditionConfigTest, KeysAreReadWithinTheirBounds) {
    Await(service->GetState());
    Later(7);
    const auto state = Await(service->GetState());
    EXPECT_EQ(state.MaxAccumHours, 3);
    EXPECT_TRUE(state.IsCapped);
    EXPECT_EQ(state.PendingClears, 1);
    EXPECT_EQ(state.StaminaUsesTotal, 0);
    EXPECT_EQ(state.AdUsesTotal, 1);
    ExpectError(Await(service->FastForwardStamina()), "LIMIT_EXCEEDED", "스태미너 즉시클리어 일일 한도 소진", "none a day");
    EXPECT_TRUE(Await(service->FastForwardAd()).Success);
    ExpectError(Await(service->FastForwardAd()), "LIMIT_EXCEEDED", "광고 즉시클리어 일일 한도 소진", "one a day");
}

// An owned ability with a 10 % scout bonus and unlimited stamina fast-forwards.
class ExpeditionScoutTest : public ExpeditionServiceTest {
protected:
    void AddRows(tables::SpecRowSet& rows) override {
        tables::AbilityRow scout;
        scout.Id = 1;
        scout.CodeName = "Scout";
        scout.Metadata = {"ScoutReward,10", "ScoutFastUnlimited"};
        rows.Ability = {scout};
    }
};

TEST_F(ExpeditionScoutTest, TheBonusRoundsHalvesAwayAndFastForwardsAreUnlimited) {
    abilityRecord.Internal_AddAbility("Scout");
    currency.Internal_SetCurrency(CurrencyOf("Stamina"), 40);
    Await(service->GetState());
    Later(1.5);  // 15 coins accrued, no whole clear
    EXPECT_EQ(Lines(Await(service->GetState()).PendingRewards), (std::vector<std::string>{"Coin 17"}));

    for (int use = 0; use < 4; ++use) {
        const auto done = Await(service->FastForwardStamina());
        ASSERT_TRUE(done.Success) << use;
        EXPECT_EQ(Lines(done.Rewards), (std::vector<std::string>{"Coin 88", "Gem 2"}));
    }
    EXPECT_EQ(expedition.StaminaUsedToday(), 4);  // counted even past the daily limit
    EXPECT_TRUE(Await(service->GetState()).IsStaminaUnlimited);
}

TEST(ExpeditionRollSeed, FoldsTheBaselineAndWraps) {
    struct Case {
        int64_t Baseline;
        int32_t Index;
        int32_t Seed;
    } cases[] = {
        {0, 0, 0},
        {0x0000000100000002LL, 1, 3 * 397 + 1},
        {0x00000000FFFFFFFFLL, 0, -397},  // the fold is -1 as a signed 32-bit number
        {0x0000000080000000LL, 5, static_cast<int32_t>(0x80000000u * 397u + 5u)},
    };
    for (const auto& c : cases) EXPECT_EQ(ExpeditionService::MakeRollSeed(c.Baseline, c.Index), c.Seed) << c.Baseline;
}

}  // namespace
}  // namespace cb::services
