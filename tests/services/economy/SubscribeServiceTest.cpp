// Subscription day rewards: paid once per UTC day while the subscription is held, never for a
// product without day rewards or one not held; a refused grant leaves the day unclaimed; a second
// claim while the first grants answers empty.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalog/parse/SpecRewardTables.h"
#include "catalog/parse/SpecShopSource.h"
#include "domain/relic/reward/DungeonRewardHelper.h"
#include "platform/async/CompletionSource.h"
#include "player/user/UserCurrencyData.h"
#include "profile/shop/UserSubscribeData.h"
#include "services/economy/SubscribeService.h"
#include "tests/fixtures/UserFixture.h"
#include "tests/services/economy/EconomyFakes.h"

namespace cb::services {
namespace {

using namespace cb::services::testing;
using profile::testing::At;
using TimePoint = std::chrono::system_clock::time_point;

// Builds the item and subscription tables and the reward helper the service pays through. The
// tests bring their own record, host and ledger and pass them to Make, so saves and ledger lines
// start from zero in each case.
class SubscribeServiceTest : public profile::testing::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        tables::SpecRowSet rows;
        // The reward strings below name Coin and Gem, so the item rows for both go in with the
        // products.
        rows.ServerItem = CoinAndGem();
        auto product = [](int32_t id, int32_t maxDay, std::vector<std::string> dayRewards) {
            tables::ShopProd_SubscribeRow row;
            row.Id = id;
            row.DisplayName = "Sub" + std::to_string(id);
            row.MaxDay = maxDay;
            row.DayRewards = std::move(dayRewards);
            row.Price = "Currency,Gem,10";
            return row;
        };
        // Product 1 pays two items a day, 2 has no day rewards, and 3 has a MaxDay of 0 with one
        // reward. Id 9 is left out on purpose, for the case of a product that does not exist.
        rows.ShopProd_Subscribe = {product(1, 30, {"Currency,Coin,100", "Currency,Gem,5"}), product(2, 0, {}),
                                   product(3, 0, {"Currency,Gem,1"})};
        // The tables go in first, because the reward tables on the next line are built from
        // Lookup().
        UseTables(std::move(rows));
        rewardTables_ = std::make_unique<catalog::SpecRewardTables>(Lookup());
        helper_ = std::make_unique<domain::DungeonRewardHelper>(*rewardTables_, random_);
    }
    // Callers declare the record, ledger and host before the service, so these are destroyed after
    // it.
    std::unique_ptr<SubscribeService> Make(profile::UserSubscribeData& record, ScriptedLedger& ledger, CountingHost& host) {
        return std::make_unique<SubscribeService>(host, record, ledger, *helper_, spec_);
    }
    // Joins items as code, "x" and value with single spaces, such as "Coinx100 Gemx5". An empty
    // list gives an empty string, which is what the cases that pay nothing expect.
    static std::string Codes(const std::vector<text::ObtainableItem>& items) {
        std::string text;
        for (const auto& item : items) text += (text.empty() ? "" : " ") + item.Code() + "x" + std::to_string(item.Value());
        return text;
    }

    player::UserCurrencyData currency_;
    FirstPick random_;
    catalog::SpecShopSource spec_;
    std::unique_ptr<catalog::SpecRewardTables> rewardTables_;
    // Declared after the tables and the random source it is built from, so it is destroyed before
    // them.
    std::unique_ptr<domain::DungeonRewardHelper> helper_;
};

TEST_F(SubscribeServiceTest, PaysTheDayRewardOfAHeldSubscriptionOncePerDay) {
    // Noon sets a calendar day apart from a 24-hour wait: a claim at 23:59:59 the evening before
    // is just over 12 hours old and today is open again, while one at midnight is 12 hours old and
    // still blocks today.
    const auto now = At(2026, 3, 4, 12);
    struct Case {
        const char* Name;
        int32_t Id;
        int32_t ExtendDays;  // bought this many days ago... held for ExtendDays from BoughtAt; -1: never bought
        TimePoint BoughtAt;
        TimePoint ClaimedAt;  // the last day claim; the epoch for never
        bool Grant;
        // Kept apart from Paid because a refused grant is claimable and yet pays nothing.
        bool Claimable;
        const char* Paid;  // what a claim pays
    };
    // A default time point is the epoch; it marks a case with no earlier claim, and the loop then
    // skips the marking.
    const TimePoint never{};
    const std::vector<Case> cases = {
        {"held, never claimed", 1, 30, now - std::chrono::hours(24), never, true, true, "Coinx100 Gemx5"},
        {"held, claimed yesterday", 1, 30, now - std::chrono::hours(48), At(2026, 3, 3, 23, 59, 59), true, true,
         "Coinx100 Gemx5"},
        {"held, claimed at today's midnight", 1, 30, now - std::chrono::hours(48), At(2026, 3, 4), true, false, ""},
        {"held without end", 3, 0, now - std::chrono::hours(24 * 400), never, true, true, "Gemx1"},
        {"ended a second ago", 1, 1, now - std::chrono::hours(24) - std::chrono::seconds(1), never, true, false, ""},
        {"never bought", 1, -1, now, never, true, false, ""},
        {"no day rewards", 2, 0, now, never, true, false, ""},
        {"no such product", 9, 0, now, never, true, false, ""},
        {"grant refused", 1, 30, now, never, false, true, ""},
    };
    for (const auto& c : cases) {
        profile::UserSubscribeData record;
        if (c.ExtendDays >= 0) {
            // Internal_Extend and Internal_MarkDayClaimed take no time argument, so the clock is
            // moved to the wanted moment before each of them. For "ended a second ago", one day
            // bought 24 hours and one second before now has run out by one second.
            SetNow(c.BoughtAt);
            record.Internal_Extend(c.Id, c.ExtendDays);
        }
        if (c.ClaimedAt != never) {
            SetNow(c.ClaimedAt);
            record.Internal_MarkDayClaimed(c.Id);
        }
        SetNow(now);
        // Taken after the setup, so a later difference can come only from the service calls.
        const std::string before = record.ToJson();
        CountingHost host;
        ScriptedLedger ledger{currency_};
        ledger.Accept = c.Grant;
        auto service = Make(record, ledger, host);

        EXPECT_EQ(service->HasClaimableDayReward(c.Id), c.Claimable) << c.Name;
        const auto paid = Await(service->ClaimDayReward(c.Id));
        EXPECT_EQ(Codes(paid), c.Paid) << c.Name;
        // Tests the first character: an empty Paid means the claim must pay nothing.
        if (*c.Paid) {
            // The ledger line carries the items, the reason and the product id, for example "apply
            // Coinx100 Gemx5 reward_subscribe [1]".
            EXPECT_EQ(ledger.Lines.back(), std::string("apply ") + c.Paid + " reward_subscribe [" + std::to_string(c.Id) + "]")
                << c.Name;
            EXPECT_TRUE(record.WasDayClaimedToday(c.Id)) << c.Name;
            EXPECT_FALSE(service->HasClaimableDayReward(c.Id)) << c.Name;
            EXPECT_TRUE(Await(service->ClaimDayReward(c.Id)).empty()) << c.Name;  // once a day
            // Checked after the repeated claim, so it also shows that the empty second answer
            // saved nothing.
            EXPECT_EQ(host.Saves, 1) << c.Name;
        } else {
            EXPECT_EQ(record.ToJson(), before) << c.Name;  // the day stays unclaimed
            EXPECT_EQ(host.Saves, 0) << c.Name;
            // A refused grant did reach the ledger and left its one line; a case that is not
            // claimable must stop before the ledger.
            EXPECT_EQ(ledger.Lines.size(), c.Claimable ? 1u : 0u) << c.Name;
        }
    }
}

TEST_F(SubscribeServiceTest, ASecondClaimWhileTheFirstGrantsAnswersEmpty) {
    profile::UserSubscribeData record;
    record.Internal_Extend(1, 30);
    CountingHost host;
    ScriptedLedger ledger{currency_};
    platform::async::CompletionSource<bool> grant;
    // Leaves the ledger's apply pending until the test sets a result, which holds the first claim
    // open in the middle of its grant.
    ledger.HoldApply = &grant;
    auto service = Make(record, ledger, host);
    auto first = service->ClaimDayReward(1);
    ASSERT_FALSE(first.IsCompleted());
    // This must answer while the grant is still held, since nothing completes it before the next
    // line.
    EXPECT_TRUE(Await(service->ClaimDayReward(1)).empty());
    grant.SetResult(true);
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_EQ(Codes(first.Result()), "Coinx100 Gemx5");
    // One ledger line and one save for two claims: the second neither reached the ledger nor
    // saved.
    EXPECT_EQ(ledger.Lines.size(), 1u);
    EXPECT_EQ(host.Saves, 1);
}

}  // namespace
}  // namespace cb::services
