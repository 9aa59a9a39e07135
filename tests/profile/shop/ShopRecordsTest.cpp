/*
 * Drives the purchase, reset count, fund and subscription records under a clock that the fixture
 * controls. The time-bound records stamp an entry with the clock's time and later compare that
 * stamp, or an end date, with the time at the read, so a test moves the clock with At to let a
 * day, a week or a subscription run out. Results are read through getters, change events, the
 * dirty flag and the JSON text, which is loaded into a second record to show that a save keeps
 * everything.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/clock/GameClock.h"
#include "platform/base/Log.h"
#include "profile/shop/UserFundData.h"
#include "profile/shop/UserPurchaseData.h"
#include "profile/shop/UserSubscribeData.h"

namespace cb::profile {
namespace {

using namespace std::chrono;
using cb::tables::ResetDateType;

// GoogleTest makes a new fixture for each test, so each starts from the constructor's time,
// wherever the test before had moved the clock.
class ShopRecordsTest : public ::testing::Test {
protected:
    // Thursday 24 December 2026, 10:00 UTC.
    ShopRecordsTest() { At(sys_days{2026y / December / 24} + 10h); }
    // The bound function reads now_ of this fixture, so the binding must not outlive it.
    ~ShopRecordsTest() override { cb::core::GameClock::ResetStatics(); }
    void At(system_clock::time_point now) {
        now_ = now;
        cb::core::GameClock::Bind([this] { return now_; }, {});
    }
    system_clock::time_point now_;
};

TEST_F(ShopRecordsTest, PeriodCountsLapseWithTheirPeriod) {
    const sys_days today = 2026y / December / 24;
    UserPurchaseData purchases;
    At(today - 24h + 9h);  // yesterday (Wednesday, same week and month)
    purchases.Internal_Purchase("Reset:1", ResetDateType::Day);
    purchases.Internal_Purchase("Reset:1", ResetDateType::Day);
    At(today + 10h);
    struct Case {
        ResetDateType type;
        int32_t count;
    } cases[] = {{ResetDateType::Day, 0}, {ResetDateType::Week, 2}, {ResetDateType::Month, 2}, {ResetDateType::None, 2}};
    // Both purchases carry Wednesday's date. On Thursday the day count has lapsed to 0, while the
    // week, the month and the unlimited count still give 2. Reading the lapsed count does not
    // erase it, or the later cases would give 0 as well.
    for (const auto& c : cases) {
        EXPECT_EQ(purchases.GetResetCount("Reset:1", c.type), c.count) << static_cast<int>(c.type);
    }
    // The purchase itself restarts the lapsed day count, so ResetCount is 1 while TotalCount goes
    // on to 3.
    purchases.Internal_Purchase("Reset:1", ResetDateType::Day);
    ASSERT_EQ(purchases.Datas().size(), 1u);
    EXPECT_EQ(purchases.Datas()[0].ResetCount, 1);
    EXPECT_EQ(purchases.Datas()[0].TotalCount, 3);
    // Next Monday starts a new week; the month still counts.
    At(sys_days{2026y / December / 28} + 1h);
    EXPECT_EQ(purchases.GetResetCount("Reset:1", ResetDateType::Week), 0);
    // 1 and not 3, because the stored count was restarted by Thursday's purchase.
    EXPECT_EQ(purchases.GetResetCount("Reset:1", ResetDateType::Month), 1);
    EXPECT_EQ(purchases.GetResetCount("Nope:1", ResetDateType::None), 0);
}

TEST_F(ShopRecordsTest, APeriodTypeOutsideTheEnumerationIsReportedAndNeverLiftsALimit) {
    UserPurchaseData purchases;
    purchases.Internal_Purchase("Reset:2", ResetDateType::None);
    // Created after the purchase, so the one entry expected below comes from GetResetCount.
    cb::log::LogCapture capture;
    // A period that cannot be judged is treated as not over: the count stays 1. An answer of 0
    // would make a used-up limit look free again.
    EXPECT_EQ(purchases.GetResetCount("Reset:2", static_cast<ResetDateType>(7)), 1);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].Severity, cb::log::Level::Error);
    EXPECT_NE(capture.Entries()[0].Message.find("resetDateType 7"), std::string::npos);
}

TEST_F(ShopRecordsTest, ForceResetOfAnUnknownKeyChangesNothing) {
    UserPurchaseData purchases;
    int changed = 0;
    auto sub = purchases.OnChanged.Subscribe([&] { ++changed; });
    // Resetting a key without an entry creates none, leaves the record clean and raises no event.
    purchases.Internal_ForceReset("Reset:9");
    EXPECT_FALSE(purchases.IsDirty());
    EXPECT_EQ(changed, 0);
    purchases.Internal_Purchase("Reset:9", ResetDateType::Day);
    purchases.Internal_ForceReset("Reset:9");
    EXPECT_EQ(purchases.GetResetCount("Reset:9", ResetDateType::Day), 0);
    // A forced reset clears the period count only; the lifetime total stays.
    EXPECT_EQ(purchases.Datas()[0].TotalCount, 1);
    // One event for the purchase and one for the reset that found its entry.
    EXPECT_EQ(changed, 2);

    UserResetCountData resets;
    resets.Internal_Add("Section", ResetDateType::Week);
    EXPECT_TRUE(resets.IsDirty());
    EXPECT_EQ(resets.GetResetCount("Section", ResetDateType::Week), 1);
    const std::string json = resets.ToJson();
    // The two records name their date member differently in the stored text, LastDate here and
    // LastPurchaseDate in the purchases, so they cannot share one name without breaking saved
    // data.
    EXPECT_NE(json.find("\"LastDate\""), std::string::npos);
    UserResetCountData loaded;
    ASSERT_TRUE(loaded.LoadFromJson(json));
    EXPECT_EQ(loaded.ToJson(), json);
    EXPECT_NE(purchases.ToJson().find("\"LastPurchaseDate\""), std::string::npos);
}

TEST_F(ShopRecordsTest, PendingRewardsOfEveryKindSurviveASaveAndAreDroppedFromTheText) {
    using text::ObtainableItem;
    UserPurchaseData purchases;
    purchases.Internal_Purchase("Currency:1", ResetDateType::None);
    const std::string plain = purchases.ToJson();
    // An empty pending list is left out of the text altogether.
    EXPECT_EQ(plain.find("PendingRewards"), std::string::npos);
    // Holds one item made by each of the five factory calls, so the comparison after loading
    // covers code, grade and count for each kind.
    const PendingPurchaseReward reward{"Currency:1", "shop", "Currency:1_ad",
                                       {ObtainableItem(text::CurrencyObtain("Gem", 5)),
                                        ObtainableItem::FromEquip("E1", text::Grade::S, 2),
                                        ObtainableItem::FromCard("C1", 3), ObtainableItem::FromBuddy("B1", 4),
                                        ObtainableItem::FromRandom("R1", 2)}};
    // The purchase already made the record dirty; clearing it shows that keeping a reward marks it
    // by itself.
    purchases.ClearDirty();
    purchases.Internal_KeepPending(reward);
    EXPECT_TRUE(purchases.IsDirty());

    UserPurchaseData loaded;
    ASSERT_TRUE(loaded.LoadFromJson(purchases.ToJson()));
    ASSERT_EQ(loaded.PendingRewards().size(), 1u);
    EXPECT_EQ(loaded.PendingRewards().front(), reward);
    EXPECT_EQ(loaded.GetResetCount("Currency:1", ResetDateType::None), 1);

    // Cleared, the record writes its plain form again; setting the same list changes nothing.
    loaded.ClearDirty();
    loaded.Internal_SetPending(loaded.PendingRewards());
    EXPECT_FALSE(loaded.IsDirty());
    loaded.Internal_SetPending({});
    EXPECT_TRUE(loaded.IsDirty());
    // The text equals the one written before any reward was kept, so clearing the list leaves the
    // purchase counts alone.
    EXPECT_EQ(loaded.ToJson(), plain);

    // A kept item of no known kind refuses the text instead of reading as something else.
    UserPurchaseData refused;
    EXPECT_FALSE(refused.LoadFromJson(
        R"({"Items":[],"PendingRewards":[{"CodeName":"X","Items":[{"Type":"Gold","Code":"G","Value":1}]}]})"));
    // The refused text leaves no half-read reward behind.
    EXPECT_TRUE(refused.PendingRewards().empty());
}

TEST_F(ShopRecordsTest, FundClaimsAreStoredOncePerRewardAndTrack) {
    UserFundData funds;
    int changed = 0;
    auto sub = funds.OnChanged.Subscribe([&] { ++changed; });
    funds.Internal_Claim(7, 0);
    // A claim is the pair of reward and track, so the second call adds nothing and raises no
    // event. The same holds for taking back (7, 1), which was never claimed.
    funds.Internal_Claim(7, 0);
    EXPECT_EQ(funds.Claims().size(), 1u);
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(funds.IsClaimed(7, 0));
    EXPECT_FALSE(funds.IsClaimed(7, 1));
    funds.Internal_Unclaim(7, 1);
    EXPECT_EQ(changed, 1);
    funds.Internal_MarkUnlockShown(3);
    funds.Internal_MarkUnlockShown(3);
    funds.Internal_MarkBaselineDone();
    EXPECT_EQ(changed, 1);  // no event for notices and the baseline
    const std::string json = funds.ToJson();
    // Unlock 3 was marked twice but is stored once. The exact text is compared, so the member
    // names and their order are fixed here.
    EXPECT_EQ(json, R"({"Claims":[{"RewardId":7,"Tier":0}],"ShownUnlocks":[3],"BaselineDone":true})");
    UserFundData loaded;
    ASSERT_TRUE(loaded.LoadFromJson(json));
    EXPECT_TRUE(loaded.IsUnlockShown(3));
    EXPECT_TRUE(loaded.IsBaselineDone());
    loaded.Internal_Unclaim(7, 0);
    EXPECT_FALSE(loaded.IsClaimed(7, 0));
}

TEST_F(ShopRecordsTest, SubscriptionDayClaimsEndAtUtcMidnight) {
    UserSubscribeData subscribe;
    EXPECT_FALSE(subscribe.WasDayClaimedToday(4));
    subscribe.Internal_MarkDayClaimed(4);
    EXPECT_TRUE(subscribe.WasDayClaimedToday(4));
    EXPECT_FALSE(subscribe.WasDayClaimedToday(5));
    // Midnight itself already belongs to the new day, so the claim made 14 hours earlier no longer
    // counts.
    At(sys_days{2026y / December / 25});
    EXPECT_FALSE(subscribe.WasDayClaimedToday(4));
    UserSubscribeData loaded;
    ASSERT_TRUE(loaded.LoadFromJson(subscribe.ToJson()));
    ASSERT_NE(loaded.Find(4), nullptr);
    // A claim from a past day is still saved; it is the comparison with today that lapses, not the
    // stored date.
    EXPECT_EQ(loaded.Find(4)->LastDayClaimDate, subscribe.Find(4)->LastDayClaimDate);
}

TEST_F(ShopRecordsTest, SubscriptionsAreHeldUntilTheirEnd) {
    UserSubscribeData subscribe;
    subscribe.Internal_MarkDayClaimed(4);
    EXPECT_FALSE(subscribe.IsHeld(4));  // a claim alone holds nothing
    EXPECT_EQ(subscribe.ToJson().find("ExpiryDate"), std::string::npos);  // the old form

    const auto bought = sys_days{2026y / December / 24} + 10h;
    subscribe.Internal_Extend(4, 30);
    subscribe.Internal_Extend(4, 30);  // bought again while held: from the end
    // Two extensions of 30 days add up to 60 from the first purchase, because the second starts at
    // the first one's end. The last second is still held, the end instant itself is not.
    At(bought + days(60) - 1s);
    EXPECT_TRUE(subscribe.IsHeld(4));
    At(bought + days(60));
    EXPECT_FALSE(subscribe.IsHeld(4));
    subscribe.Internal_Extend(4, 1);  // after the end: from now
    // The clock stood at 60 days when one more day was bought, so the new end is 61 days after the
    // first purchase.
    At(bought + days(61) - 1s);
    EXPECT_TRUE(subscribe.IsHeld(4));

    // A length of 0 days stands for no end, not for a subscription that ends at once.
    subscribe.Internal_Extend(5, 0);  // without end, and stays so when a timed one is bought
    subscribe.Internal_Extend(5, 7);
    // Far beyond the 7 days of the later purchase: subscription 5 is still held, 4 has run out and
    // 6 was never bought.
    At(bought + days(5000));
    EXPECT_TRUE(subscribe.IsHeld(5));
    EXPECT_FALSE(subscribe.IsHeld(4));
    EXPECT_FALSE(subscribe.IsHeld(6));

    UserSubscribeData loaded;
    ASSERT_TRUE(loaded.LoadFromJson(subscribe.ToJson()));
    // The endless state survives the save, so it is not mistaken for an entry with no
    // subscription, such as the claim alone above.
    EXPECT_TRUE(loaded.IsHeld(5));
    EXPECT_EQ(loaded.Find(4)->ExpiryDate, subscribe.Find(4)->ExpiryDate);
    EXPECT_EQ(loaded.Find(4)->LastDayClaimDate, subscribe.Find(4)->LastDayClaimDate);
}

}  // namespace
}  // namespace cb::profile
