/*
 * Follows shop table rows on their way to products: price and trigger cells are parsed into
 * values, rows become ShopProdItem objects, and those answer for their purchase limit and their
 * rewards. A limit depends on the current time, so its test binds a clock it can move; rewards
 * come from a fake source that counts the calls to its server part. Cells that cannot be read give
 * an empty optional. The other tests cover subscription lines and price texts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/clock/GameClock.h"
#include "platform/base/Log.h"
#include "profile/shop/AlramTrigger.h"
#include "profile/shop/IShopSpecSource.h"
#include "profile/shop/ShopProdItem.h"
#include "profile/shop/SubscribeDescComposer.h"
#include "profile/shop/UserPurchaseData.h"

namespace cb::profile {
namespace {

using namespace std::chrono;
using cb::tables::ResetDateType;
using text::ObtainableItem;

// Pins the game clock for a test.
class ClockAt {
public:
    // The bound function reads now_ through this pointer, so Set shows at the next clock read
    // without binding again. The object must stay alive and in place while it is bound.
    explicit ClockAt(system_clock::time_point now) : now_(now) {
        cb::core::GameClock::Bind([this] { return now_; }, {});
    }
    // Without this the game clock would go on reading now_ of a destroyed object.
    ~ClockAt() { cb::core::GameClock::ResetStatics(); }
    void Set(system_clock::time_point now) { now_ = now; }

private:
    system_clock::time_point now_;
};

// A source whose reward cells are «Currency,<code>,<amount>» only, and whose backend shop
// grants 5 Dia to every product.
class FakeShopSource final : public IShopSpecSource {
public:
    // A cell that does not parse is skipped and leaves no empty entry, so the result can be
    // shorter than the input.
    std::vector<ObtainableItem> ParseRewards(std::span<const std::string> cells) const override {
        std::vector<ObtainableItem> out;
        for (const auto& cell : cells) {
            if (auto item = ObtainableItem::ParseReward(cell)) out.push_back(*item);
        }
        return out;
    }
    std::vector<ObtainableItem> ServerShopCurrencies(std::string_view) const override {
        ++serverCalls;
        return {ObtainableItem(text::CurrencyObtain("Dia", 5))};
    }
    const cb::tables::AbilityRow* Ability(std::string_view) const override { return nullptr; }
    // lookup starts as null, so a test whose code asks for obtainables has to set it first.
    const text::IObtainableLookup& Obtainables() const override { return *lookup; }

    const text::IObtainableLookup* lookup = nullptr;
    // Mutable because the counting happens in a const method.
    mutable int serverCalls = 0;
};

// The type decides the shape of the cell. Free and Ad take an id and an optional last text;
// Currency also needs a currency code and an amount above 0. Parts are trimmed, so " Watch "
// becomes "Watch" and the blank id in "Pay, " counts as missing.
TEST(ShopProdPriceTest, CellsReadByTheirOwnRules) {
    struct Case {
        const char* cell;
        std::optional<ShopProdPrice> price;
    } cases[] = {
        {"Free,SS_7", ShopProdPrice{"Free", "SS_7", "", 0, ""}},
        {"[Ad, SS_8]", ShopProdPrice{"Ad", "SS_8", "", 0, ""}},
        {"Ad,SS_8, Watch ", ShopProdPrice{"Ad", "SS_8", "", 0, "Watch"}},
        {"Free,SS_7,", ShopProdPrice{"Free", "SS_7", "", 0, ""}},
        {"Currency,SS_1,Dia,300", ShopProdPrice{"Currency", "SS_1", "Dia", 300, ""}},
        {"Currency,SS_1,Dia,0", std::nullopt},
        {"Currency,SS_1,Dia", std::nullopt},
        {"Pay, ", std::nullopt},
        {"free,SS_7", std::nullopt},  // the type is compared exactly
        {"Free", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ShopProdPrice::Parse(c.cell), c.price) << c.cell;
}

TEST(ShopProdItemTest, RowsBecomeProductsWithTheirLimitsAndPeriods) {
    cb::tables::ShopProd_CurrencyRow currency;
    currency.Id = 101;
    currency.MaxCount = 3;
    currency.Rewards = "Currency,Coin,100";
    currency.Price = "Free,SS_101";
    const auto a = ShopProdItem::From(currency);
    EXPECT_EQ(a.TableName(), "ShopProd_Currency");
    EXPECT_EQ(a.DisplayNameKey(), "ShopProd_Currency.101.DisplayName");
    EXPECT_EQ(a.DescKey(), "ShopProd_Currency.101.Desc");
    // The test gives the row no period; the product of a currency row has Day all the same.
    EXPECT_EQ(a.ResetType(), ResetDateType::Day);
    EXPECT_EQ(a.MaxCount(), 3);
    EXPECT_EQ(a.RewardCells(), std::vector<std::string>{"Currency,Coin,100"});
    EXPECT_EQ(a.ServerShopId(), std::optional<std::string>("SS_101"));

    cb::tables::ShopProd_FundRow fund;
    fund.Id = 5;
    fund.Price = "Pay,SS_F";
    // No count was set on the fund row, and the product can be bought once. Its unset reward cells
    // give an empty list, not a list with one empty cell.
    EXPECT_EQ(ShopProdItem::From(fund).MaxCount(), 1);
    EXPECT_TRUE(ShopProdItem::From(fund).RewardCells().empty());

    cb::tables::ShopProd_AlramRow offer;
    offer.Id = 9;
    offer.Trigger = "CardLevel,C1,5";
    offer.RequireId = 4;
    offer.MaxMinute = 60;
    offer.PopupType = cb::tables::AlramPopupType::Growth;
    const auto o = ShopProdItem::From(offer);
    // Stops the test when there is no trigger, because the next line dereferences it.
    ASSERT_TRUE(o.Trigger());
    EXPECT_EQ(*o.Trigger(), AlramTrigger(CardLevelTrigger{"C1", 5}));
    EXPECT_EQ(o.RequireAlramId(), 4);
    EXPECT_EQ(o.AlramPopup(), cb::tables::AlramPopupType::Growth);
    EXPECT_FALSE(o.Price());
    // The server shop id is part of the price cell, so a product without a price has none.
    EXPECT_FALSE(o.ServerShopId());
}

TEST(ShopProdItemTest, SoldOutWithinThePeriodOfItsLimit) {
    const sys_days today = 2026y / December / 24;  // a Thursday
    ClockAt clock(today + 10h);
    cb::tables::ShopProd_CurrencyRow row;
    row.Id = 1;
    row.MaxCount = 3;
    const auto daily = ShopProdItem::From(row);
    // The row is used again with the same Id, so both products share one key and see the same
    // three purchases. A count of 0 means no limit, which is why only the first is sold out.
    row.MaxCount = 0;
    const auto unlimited = ShopProdItem::From(row);
    UserPurchaseData purchases;
    for (int i = 0; i < 3; ++i) purchases.Internal_Purchase(daily.Key(), ResetDateType::Day);
    EXPECT_TRUE(daily.IsMaxPurchased(&purchases));
    EXPECT_FALSE(unlimited.IsMaxPurchased(&purchases));
    // One second into the next day, about 14 hours after the purchases: the daily limit ends with
    // the date, not 24 hours after buying.
    clock.Set(today + 24h + 1s);
    EXPECT_FALSE(daily.IsMaxPurchased(&purchases));
    // Without a purchase record nothing counts as bought.
    EXPECT_FALSE(daily.IsMaxPurchased(nullptr));
}

TEST(ShopProdRewardResolverTest, ResolvedRewardsAreTheCallersCopies) {
    FakeShopSource source;
    cb::tables::ShopProd_SpPackRow row;
    row.Id = 3;
    row.Rewards = std::vector<std::string>{"Currency,Coin,100", "broken"};
    const auto item = ShopProdItem::From(row);
    auto first = ShopProdRewardResolver::Resolve(&item, &source);
    // The server's Dia comes first, then the row's Coin; the cell "broken" adds nothing.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], ObtainableItem(text::CurrencyObtain("Dia", 5)));
    EXPECT_EQ(first[1], ObtainableItem(text::CurrencyObtain("Coin", 100)));
    for (auto& reward : first) reward.SetValue(reward.Value() * 2);  // a doubled claim
    const auto second = ShopProdRewardResolver::Resolve(&item, &source);
    // Still 100 and not 200: the caller changed its own copy, not the list the product keeps.
    EXPECT_EQ(second[1].Value(), 100);
    EXPECT_EQ(item.RandomRewardItems(&source)[0].Value(), 100);
    EXPECT_EQ(source.serverCalls, 1);  // merged once, then kept
    EXPECT_TRUE(ShopProdRewardResolver::Resolve(nullptr, &source).empty());
}

TEST(SubscribeDescComposerTest, LinesThatCannotBeFilledAreLeftOutAndReported) {
    std::vector<std::string> warnings;
    const std::vector<SubscribeDescComposer::Line> abilities{{"Ab1", "Daily +{0}", {"5"}}, {"", "", {}}};
    const std::vector<SubscribeDescComposer::Line> rewards{{"Coin", "{0} x{1} and {2}", {"Coin", "100"}},
                                                           {"", "plain text", {}}};
    // The reward template has three slots but only two arguments, so its line is dropped with one
    // warning. The wholly empty ability line is dropped without one. Only a line with a name gets
    // the sprite tag in front.
    const auto lines = SubscribeDescComposer::Compose(abilities, rewards, &warnings);
    EXPECT_EQ(lines, (std::vector<std::string>{"<sprite name=Ab1>Daily +5", "plain text"}));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "슬롯 치환 실패로 줄 생략 — template='{0} x{1} and {2}' args=2");
}

TEST(PayPriceTextTest, StorePriceElseTheDollarTemplate) {
    EXPECT_EQ(PayPriceText::FormatUsd(4.99f), "$4.99");
    EXPECT_EQ(PayPriceText::FormatUsd(5.0f), "$5.00");
    cb::tables::ServerPriceTemplateRow row;
    row.Price = 9.99f;
    // A store price is passed on unchanged, in whatever currency it is written. Only an empty one
    // falls back to the row, and without a row there is no text at all.
    EXPECT_EQ(PayPriceText::Resolve("₩1,200", &row), std::optional<std::string>("₩1,200"));
    EXPECT_EQ(PayPriceText::Resolve("", &row), std::optional<std::string>("$9.99"));
    EXPECT_EQ(PayPriceText::Resolve("", nullptr), std::nullopt);
}

// The number of ContentOpen may be left out and is then 0. Grade names are read in either case, so
// "ss" gives SS, while a number or an unknown letter refuses the whole cell. "Reset:12" stays one
// text, since only commas separate parts.
TEST(AlramTriggerTest, CellsParseIntoTheirTriggerClass) {
    struct Case {
        const char* cell;
        std::optional<AlramTrigger> trigger;
    } cases[] = {
        {"ContentOpen,Tab_Shop", AlramTrigger(ContentOpenTrigger{"Tab_Shop", 0})},
        {"ContentOpen,Tab_Shop,1", AlramTrigger(ContentOpenTrigger{"Tab_Shop", 1})},
        {"Defeat,3,5", AlramTrigger(DefeatTrigger{3, 5})},
        {"EquipGrade,E1,ss", AlramTrigger(EquipGradeTrigger{"E1", text::Grade::SS})},
        {"EquipGrade,E1,Z", std::nullopt},
        {"EquipGrade,E1,4", std::nullopt},  // numbers are no member names
        {"CardObtain,Special", AlramTrigger(CardObtainTrigger{text::CardCategory::Special})},
        {"Purchased,Reset:12", AlramTrigger(PurchasedTrigger{"Reset:12"})},
        {"Teleport,X", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(AlramTrigger::Parse(c.cell), c.trigger) << c.cell;
    EXPECT_EQ(AlramTrigger(DefeatTrigger{3, 5}).ToString(), "DefeatTrigger { FromChapter = 3, ToChapter = 5 }");
}

}  // namespace
}  // namespace cb::profile
