/*
 * Runs the draw rules against the fixture's tables, from reading cells to pricing and daily
 * limits. Most draw tests set counters on a UserGacha, call DrawOnce with a fixed picker or a
 * seeded engine, and then check the item, the reported source and the counters left behind.
 * Together they fix an order of precedence: a result given by the caller, then the table's fixed
 * reward, then a due pity rule, then a weighted pick. Log captures confirm that fallbacks and
 * refused cells are reported.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "GachaFixture.h"
#include "platform/base/Log.h"
#include "profile/gacha/GachaDailyRules.h"
#include "profile/gacha/GachaDrawRules.h"
#include "profile/gacha/UserGacha.h"

namespace cb::profile {
namespace {

using testing::FixedPick;
using testing::GachaTest;
using text::ObtainableItem;
using Rules = GachaDrawRules;

// A seeded source, so that the draws of a test repeat exactly.
class SeededRandom final : public cb::core::IRandomSource {
public:
    explicit SeededRandom(uint64_t seed) : engine_(seed) {}
    // The result lies in [0, 1), the range the picker scales by the total weight. The engine's
    // sequence is set by the standard but the mapping to double is left to the library, so tests
    // compare rates within a tolerance and not exact draws.
    double NextDouble() override { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }

private:
    std::mt19937_64 engine_;
};

// Keeps pool order and duplicates, so a card listed in two cells shows up twice.
std::vector<std::string> CodesOf(const std::vector<GachaData>& datas) {
    std::vector<std::string> codes;
    for (const auto& entry : datas) codes.push_back(entry.Item().Code());
    return codes;
}

TEST_F(GachaTest, PoolLeavesOutBrokenCellsUnknownCodesAndCardsThatCannotBeObtained) {
    // The rows were already built in SetUp, so the reports expected at the end must come from
    // reading the cells during this test.
    cb::log::LogCapture capture;
    const auto gacha = Table("G_MAIN");
    EXPECT_EQ(CodesOf(gacha->Datas(&spec_)), (std::vector<std::string>{"C_N", "C_R", "C_H", "C_SP", "C_SP"}));
    EXPECT_EQ(gacha->TotalWeight(&spec_), 101);
    EXPECT_TRUE(gacha->IsCardGacha(&spec_));
    // One entry that is not a card is enough to lose the card status, and an empty pool does not
    // count as all cards either.
    EXPECT_FALSE(Table("G_COINS")->IsCardGacha(&spec_));
    EXPECT_FALSE(Table("G_EMPTY")->IsCardGacha(&spec_));
    // C_SP fills two pool cells but is listed once as a pickup card.
    EXPECT_EQ(gacha->GetPickupCards(&spec_), std::vector<std::string>{"C_SP"});
    ASSERT_EQ(gacha->GetPityRules(&spec_).size(), 2u);
    // Rules keep their sheet order, so index 1 is hero with its threshold of 50; the Bogus cell is
    // gone.
    EXPECT_EQ(gacha->GetPityRules(&spec_)[1].PityAt, 50);
    EXPECT_EQ(gacha->FixedReward(&spec_), ObtainableItem::FromCard("C_H", 1));
    // The third price cell has no amount and is dropped, which leaves one Dia and one Coin price.
    EXPECT_EQ(gacha->GetSpecPrices().size(), 2u);
    EXPECT_TRUE(gacha->IsPriceCurrency("Coin"));
    EXPECT_FALSE(gacha->IsPriceCurrency(""));
    EXPECT_FALSE(capture.Entries().empty());  // the refused cells were reported
}

TEST_F(GachaTest, DisplayPercentOfAnEntry) {
    GachaData entry(ObtainableItem::FromCard("C_N"), 25);
    // The total comes first, then the weight: 100 * 25 / 200 = 12.5.
    entry.SetCalcPercent(200, 25);
    EXPECT_FLOAT_EQ(entry.Percent(), 12.5f);
    // A total of zero must give 0 percent and not a division by zero.
    entry.SetCalcPercent(0, 25);
    EXPECT_EQ(entry.Percent(), 0.0f);
}

TEST_F(GachaTest, ObservedRatesOfAMillionSeededDrawsMatchTheWeights) {
    // This table has neither pity rules nor a fixed reward, so each draw is a plain weighted pick
    // and the rates can be compared with the weights directly.
    const auto gacha = Table("G_ODDS");
    UserGacha user("G_ODDS");
    SeededRandom seeded(20261226);
    EngineGachaRandom random(seeded);
    std::map<std::string, int64_t> seen;
    constexpr int32_t Draws = 1'000'000;
    for (int32_t i = 0; i < Draws; ++i) {
        GachaDrawSource source{};
        const auto item = Rules::DrawOnce(&spec_, gacha.get(), &user, &random, &source, nullptr, false);
        ASSERT_TRUE(item);
        ++seen[item->Code()];
    }
    EXPECT_EQ(user.Count(), Draws);
    const std::map<std::string, double> expected{{"C_N", 50.0}, {"C_R", 30.0}, {"C_H", 15.0}, {"C_SP", 5.0}};
    for (const auto& [code, percent] : expected) {
        // A card that was never drawn is inserted here with 0 and then fails the comparison. The
        // double factor comes first to avoid integer division.
        const double observed = 100.0 * static_cast<double>(seen[code]) / Draws;
        // The standard error of a 50 percent rate over a million draws is about 0.05 points, so a
        // tolerance of 0.5 leaves wide room for chance while still catching a wrong weight.
        EXPECT_NEAR(observed, percent, 0.5) << code;
    }
}

TEST_F(GachaTest, PickRollsOverTheWholeTotalAndNeverPicksZeroWeights) {
    // A source at its extremes: the first roll (r = 0) takes the first positive weight and the
    // largest r below 1 the last one, also for totals far beyond the float range.
    class Extreme final : public cb::core::IRandomSource {
    public:
        double r = 0.0;
        double NextDouble() override { return r; }
    } extreme;
    EngineGachaRandom random(extreme);
    // Only 3 and 1 count, for a total of 4: a roll of 0 lands on index 1 and a roll just under 4
    // on index 3. The negative weight must neither be picked nor reduce the total.
    const std::vector<int32_t> weights{0, 3, -2, 1, 0};
    EXPECT_EQ(random.PickIndex(weights), 1);
    extreme.r = std::nextafter(1.0, 0.0);
    EXPECT_EQ(random.PickIndex(weights), 3);
    const std::vector<int32_t> zero{0, 0};
    // With no positive weight there is nothing to roll over, and -1 tells the caller so.
    EXPECT_EQ(random.PickIndex(zero), -1);
    // 2^31 - 1 three times: the last entry's share starts at 2 * (2^31 - 1) + 1.
    const std::vector<int32_t> huge{INT32_MAX, INT32_MAX, INT32_MAX};
    // The total is about 6.4e9, so 1e-9 moves the roll only some 6 units past the border between
    // entries. Float values near 2^32 are 256 apart and could not tell the two sides apart, and a
    // 32-bit sum would overflow.
    extreme.r = 2.0 / 3.0 + 1e-9;
    EXPECT_EQ(random.PickIndex(huge), 2);
    extreme.r = 2.0 / 3.0 - 1e-9;
    EXPECT_EQ(random.PickIndex(huge), 1);
}

TEST_F(GachaTest, PityRuleDueOnTheDrawThatReachesItsThreshold) {
    // A rule is due when Count + 1 reaches PityAt: rare at 10 stays quiet with a count of 8 and
    // fires with 9. Rules a case does not mention start from 0, so with buddy at 4 and twin at 3
    // both are due and buddy wins, 5 against 4.
    struct Case {
        const char* gacha;
        std::map<std::string, int32_t> counters;
        const char* triggered;  // null: none
    } cases[] = {
        {"G_MAIN", {{"rare", 8}, {"hero", 0}}, nullptr},
        {"G_MAIN", {{"rare", 9}, {"hero", 0}}, "rare"},    // the 10th draw since the reset
        {"G_MAIN", {{"rare", 30}, {"hero", 48}}, "rare"},  // past the threshold still fires
        {"G_MAIN", {{"rare", 9}, {"hero", 49}}, "hero"},   // both due: the larger PityAt wins
        {"G_MAIN", {{"rare", 0}, {"hero", 49}}, "hero"},
        {"G_COINS", {{"twin", 3}, {"twin2", 3}}, "twin"},  // equal PityAt: the first listed
        {"G_COINS", {{"twin", 0}, {"twin2", 3}}, "twin2"},
        {"G_COINS", {{"buddy", 4}, {"twin", 3}}, "buddy"},
    };
    for (const auto& c : cases) {
        UserGacha user(c.gacha);
        // The map yields hero before rare, so counters are created in another order than the sheet
        // lists the rules; the outcome has to follow the rules and not the counter order.
        for (const auto& [id, count] : c.counters) user.GetOrAddPityCounter(id).Count = count;
        const PityRule* rule = Rules::GetTriggeredPityRule(&spec_, Table(c.gacha).get(), &user);
        if (c.triggered == nullptr) {
            EXPECT_EQ(rule, nullptr) << c.gacha;
        } else {
            // The assertion stops the test before a null rule is dereferenced below.
            ASSERT_NE(rule, nullptr) << c.gacha << " " << c.triggered;
            EXPECT_EQ(rule->PityId, c.triggered);
        }
    }
}

TEST_F(GachaTest, ReadingTheDueRuleCreatesMissingCountersAtZero) {
    UserGacha user("G_MAIN");
    // The lookup has a side effect: it adds a counter for each rule in sheet order.
    // IncrementCounters steps existing counters only, so without this a new user would never
    // approach a threshold.
    EXPECT_EQ(Rules::GetTriggeredPityRule(&spec_, Table("G_MAIN").get(), &user), nullptr);
    ASSERT_EQ(user.PityCounters().size(), 2u);
    EXPECT_EQ(user.PityCounters()[0], PityCounter("rare", 0));
    EXPECT_EQ(user.PityCounters()[1], PityCounter("hero", 0));
}

TEST_F(GachaTest, APityDrawPicksAmongTheTargetsAndResetsOnlyWhatTheResultMeets) {
    const auto gacha = Table("G_MAIN");
    UserGacha user("G_MAIN");
    // The rare rule is due at 9 + 1 = 10, while hero at 20 + 1 is far from 50.
    user.GetOrAddPityCounter("rare").Count = 9;
    user.GetOrAddPityCounter("hero").Count = 20;
    user.GetOrAddPityCounter("retired").Count = 4;  // a rule the table no longer lists
    // The next draw is number 6, past the fixed reward at 3, which would otherwise take precedence
    // over the pity rule.
    user.Internal_SetCount(5);
    FixedPick pick(0);
    GachaDrawSource source{};
    const auto item = Rules::DrawOnce(&spec_, gacha.get(), &user, &pick, &source, nullptr, false);
    ASSERT_TRUE(item);
    // Candidates of rank Rare or above, in pool order: C_R, C_H, C_SP, C_SP.
    EXPECT_EQ(pick.lastWeights, (std::vector<int32_t>{30, 15, 5, 1}));
    // Index 0 points into the filtered candidates; in the full pool it would have been C_N.
    EXPECT_EQ(*item, ObtainableItem::FromCard("C_R", 1));
    EXPECT_EQ(source, GachaDrawSource::Pity);
    EXPECT_EQ(user.Count(), 6);
    EXPECT_EQ(user.GetOrAddPityCounter("rare").Count, 0);
    EXPECT_EQ(user.GetOrAddPityCounter("hero").Count, 21);  // a Rare card is below Hero
    EXPECT_EQ(user.GetOrAddPityCounter("retired").Count, 5);
}

TEST_F(GachaTest, ADueRuleWithoutCandidatesDrawsNormallyAndKeepsCounting) {
    cb::log::LogCapture capture;
    const auto gacha = Table("G_COINS");
    UserGacha user("G_COINS");
    // The sss threshold is 2, so the rule is due on this draw, but no entry reaches grade SSS.
    user.GetOrAddPityCounter("sss").Count = 1;
    FixedPick pick(0);  // the coins
    GachaDrawSource source{};
    const auto item = Rules::DrawOnce(&spec_, gacha.get(), &user, &pick, &source, nullptr, false);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Code(), "Coin");
    EXPECT_EQ(source, GachaDrawSource::Random);
    // The counter grows from 1 to 2 and is not cleared, so the rule stays due until a result meets
    // it.
    EXPECT_EQ(user.GetOrAddPityCounter("sss").Count, 2);
    bool warned = false;
    for (const auto& entry : capture.Entries()) {
        // The whole text is compared, so rewording the log message breaks this test. The loop
        // searches all entries because other reports may be captured too.
        warned = warned || entry.Message == "[GachaDrawRules] 천장 발동했으나 후보가 없어 일반 추첨으로 폴백, 카운터 보존 "
                                            "(gacha=G_COINS, pity=sss, excludeSpecial=False)";
    }
    EXPECT_TRUE(warned);
}

TEST_F(GachaTest, TheFixedRewardComesAtItsDrawNumberAsACopy) {
    const auto gacha = Table("G_MAIN");
    UserGacha user("G_MAIN");
    // Two draws are done, so this one is number 3, where the table places its fixed reward.
    user.Internal_SetCount(2);
    user.GetOrAddPityCounter("rare").Count = 9;  // due, and satisfied by the fixed reward
    user.GetOrAddPityCounter("hero").Count = 3;
    FixedPick pick(0);
    GachaDrawSource source{};
    auto item = Rules::DrawOnce(&spec_, gacha.get(), &user, &pick, &source, nullptr, false);
    ASSERT_TRUE(item);
    EXPECT_EQ(*item, ObtainableItem::FromCard("C_H", 1));
    EXPECT_EQ(source, GachaDrawSource::Fixed);
    // The fixed reward bypasses the picker altogether, yet it is counted and resets pity counters
    // like any other result.
    EXPECT_EQ(pick.calls, 0);
    EXPECT_EQ(user.Count(), 3);
    EXPECT_EQ(user.GetOrAddPityCounter("rare").Count, 0);
    EXPECT_EQ(user.GetOrAddPityCounter("hero").Count, 0);  // the Hero card meets the hero rule
    // Changing the returned item must leave the table's own reward at 1, or later users would
    // receive 50.
    item->SetValue(50);
    EXPECT_EQ(gacha->FixedReward(&spec_), ObtainableItem::FromCard("C_H", 1));
    // The next draw is no longer the fixed one.
    Rules::DrawOnce(&spec_, gacha.get(), &user, &pick, &source, nullptr, false);
    EXPECT_NE(source, GachaDrawSource::Fixed);
}

TEST_F(GachaTest, ACallerFixedResultTakesPrecedenceOverTheSheet) {
    const auto gacha = Table("G_MAIN");
    UserGacha user("G_MAIN");
    // The sheet's C_H reward would be due on this third draw, so getting C_SP proves that the
    // caller's item came first.
    user.Internal_SetCount(2);
    const ObtainableItem scripted = ObtainableItem::FromCard("C_SP", 1);
    FixedPick pick(0);
    GachaDrawSource source{};
    const auto item = Rules::DrawOnce(&spec_, gacha.get(), &user, &pick, &source, &scripted, false);
    // Comparing the optional with a plain item also fails when the draw gave nothing.
    EXPECT_EQ(item, scripted);
    EXPECT_EQ(source, GachaDrawSource::Fixed);
    EXPECT_EQ(user.GetOrAddPityCounter("hero").Count, 0);  // a Special card ranks above Hero
}

TEST_F(GachaTest, ADrawnItemIsNotSharedWithThePoolOrLaterDraws) {
    const auto gacha = Table("G_COINS");
    UserGacha user("G_COINS");
    FixedPick pick(0);
    GachaDrawSource source{};
    auto first = Rules::DrawOnce(&spec_, gacha.get(), &user, &pick, &source, nullptr, false);
    ASSERT_TRUE(first);
    first->SetValue(first->Value() * 2);  // a doubling reward applied by the caller
    // The sss rule is due by now, since its counter stands at 1 and its threshold is 2. It has no
    // candidates, so the draw falls back to the full pool and index 0 is the coins again.
    const auto second = Rules::DrawOnce(&spec_, gacha.get(), &user, &pick, &source, nullptr, false);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Value(), 100);
    // The pool entry keeps its 100 although the first item was doubled to 200.
    EXPECT_EQ(gacha->Datas(&spec_)[0].Item().Value(), 100);
    EXPECT_EQ(first->Value(), 200);
}

TEST_F(GachaTest, APoolWithOnlyZeroWeightsIsDrawnUniformly) {
    const auto gacha = Table("G_ZERO");
    UserGacha user("G_ZERO");
    SeededRandom seeded(7);
    // This picker answers -1 when all weights are zero, so the even spread has to come from the
    // draw rules themselves.
    EngineGachaRandom random(seeded);
    std::map<std::string, int32_t> seen;
    for (int i = 0; i < 3000; ++i) {
        // The source output is optional; null is passed when the caller does not need it.
        const auto item = Rules::DrawOnce(&spec_, gacha.get(), &user, &random, nullptr, nullptr, false);
        ASSERT_TRUE(item);
        ++seen[item->Code()];
    }
    ASSERT_EQ(seen.size(), 3u);
    // Each of the three cards is expected 1000 times with a standard deviation near 26, so 150 is
    // a generous margin.
    for (const auto& [code, count] : seen) EXPECT_NEAR(count, 1000, 150) << code;
}

TEST_F(GachaTest, ExcludingSpecialCardsFallsBackToTheWholePoolWhenNothingElseIsLeft) {
    {
        // Both C_SP cells disappear and C_N, C_R and C_H stay in pool order.
        const auto entries = Rules::WithoutSpecial(&spec_, Table("G_MAIN").get());
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[2]->Item().Code(), "C_H");
    }
    cb::log::LogCapture capture;
    const auto gacha = Table("G_SPECIAL");
    UserGacha user("G_SPECIAL");
    FixedPick pick(1);
    // The last argument excludes Special cards. This pool holds nothing else, so the whole pool is
    // used and index 1 is C_SP2.
    const auto item = Rules::DrawOnce(&spec_, gacha.get(), &user, &pick, nullptr, nullptr, true);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Code(), "C_SP2");
    ASSERT_FALSE(capture.Entries().empty());
    EXPECT_EQ(capture.Entries().back().Message, "[GachaDrawRules] 궁극 제외 후 풀이 비었다 — 원본 풀로 폴백 (gacha=G_SPECIAL)");
}

TEST_F(GachaTest, AnEmptyPoolOrMissingArgumentsGiveNothingAndCountNothing) {
    UserGacha user("G_EMPTY");
    FixedPick pick(0);
    // Starting from Fixed makes it visible that a draw without a result still resets the source to
    // Random.
    GachaDrawSource source = GachaDrawSource::Fixed;
    EXPECT_FALSE(Rules::DrawOnce(&spec_, Table("G_EMPTY").get(), &user, &pick, &source, nullptr, false));
    EXPECT_EQ(source, GachaDrawSource::Random);
    EXPECT_EQ(user.Count(), 0);
    EXPECT_FALSE(Rules::DrawOnce(&spec_, nullptr, &user, &pick, &source, nullptr, false));
    EXPECT_FALSE(Rules::DrawOnce(&spec_, Table("G_ODDS").get(), nullptr, &pick, &source, nullptr, false));
    // A picker that answers outside the list gives nothing either.
    FixedPick outside(17);
    UserGacha odds("G_ODDS");
    EXPECT_FALSE(Rules::DrawOnce(&spec_, Table("G_ODDS").get(), &odds, &outside, &source, nullptr, false));
    // Index 17 does not exist in a pool of four, and a draw that yields no item must not advance
    // the counter.
    EXPECT_EQ(odds.Count(), 0);
}

TEST_F(GachaTest, PriceIsTheFirstAffordableCurrencyElseTheLastFormed) {
    const auto gacha = Table("G_MAIN");
    auto balances = [](int64_t dia, int64_t coin) {
        // The balances are captured by value because the callback outlives this lambda's
        // parameters.
        return CurrencyBalance([=](std::string_view code) { return code == "Dia" ? dia : code == "Coin" ? coin : 0; });
    };
    // Ten draws cost 1000 Dia or 10 Coin. With 5 Dia and 3 Coin neither is affordable, so the last
    // well-formed price, Coin, is returned for display or refusal by the caller; an exact balance
    // of 1000 Dia is enough.
    struct Case {
        int64_t dia, coin;
        const char* code;
        int32_t amount;
    } cases[] = {{5000, 0, "Dia", 1000}, {5, 12, "Coin", 10}, {5, 3, "Coin", 10}, {1000, 0, "Dia", 1000}};
    for (const auto& c : cases) {
        const auto price = gacha->ResolvePrice(&spec_, 10, balances(c.dia, c.coin));
        ASSERT_TRUE(price);
        EXPECT_EQ(price->CodeName, c.code) << c.dia << "/" << c.coin;
        EXPECT_EQ(price->Value, c.amount);
    }
    // A table without prices yields no price at all, whatever the balances are.
    EXPECT_FALSE(Table("G_ODDS")->ResolvePrice(&spec_, 10, balances(1, 1)));
}

TEST_F(GachaTest, PickupSelectionEarnsATicketEveryThresholdDraws) {
    const auto gacha = Table("G_MAIN");
    UserGacha user("G_MAIN");
    // The threshold is 10: nine calls only count, and the tenth returns true and starts the count
    // again from 0.
    for (int i = 1; i <= 9; ++i) EXPECT_FALSE(Rules::AccrualPickupSelect(gacha.get(), &user)) << i;
    EXPECT_TRUE(Rules::AccrualPickupSelect(gacha.get(), &user));
    EXPECT_EQ(user.PickupSelectCount(), 0);
    UserGacha odds("G_ODDS");
    // This table sets no pickup threshold, so calls neither earn anything nor move the counter.
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(Rules::AccrualPickupSelect(Table("G_ODDS").get(), &odds));
    EXPECT_EQ(odds.PickupSelectCount(), 0);
}

TEST_F(GachaTest, DailyLimitsResetOnANewDayAndNeverGoNegative) {
    using namespace std::chrono;
    const auto gacha = Table("G_MAIN");
    UserGacha user("G_MAIN");
    const sys_days day = 2026y / December / 26;
    const auto noon = day + 12h;
    // A new user has no reset date, which counts as expired, so the first call resets and stamps
    // the day.
    EXPECT_TRUE(GachaDailyRules::EnsureToday(&user, noon));
    // The stamp is the moment passed in, as Unix seconds in text, and not the start of the day.
    EXPECT_EQ(user.DailyResetDate(), std::to_string(duration_cast<seconds>(noon.time_since_epoch()).count()));
    EXPECT_FALSE(GachaDailyRules::EnsureToday(&user, day + 23h + 59min));
    // The flag chooses the limit: true is the ad allowance of 2, false the free allowance of 1.
    EXPECT_EQ(GachaDailyRules::RemainingDaily(gacha.get(), &user, true), 2);
    GachaDailyRules::ConsumeDaily(&user, true);
    GachaDailyRules::ConsumeDaily(&user, false);
    GachaDailyRules::ConsumeDaily(&user, false);  // one more than the free limit
    EXPECT_EQ(GachaDailyRules::RemainingDaily(gacha.get(), &user, true), 1);
    // Two free uses against a limit of 1 would give -1; the remainder is held at 0.
    EXPECT_EQ(GachaDailyRules::RemainingDaily(gacha.get(), &user, false), 0);
    EXPECT_EQ(GachaDailyRules::RemainingDaily(nullptr, &user, false), 0);
    // Midnight starts a new day although only 12 hours have passed since the stamp, and both used
    // counts return to 0.
    EXPECT_TRUE(GachaDailyRules::EnsureToday(&user, day + 24h));
    EXPECT_EQ(user.DailyAdUsed(), 0);
    EXPECT_EQ(user.DailyFreeUsed(), 0);
    EXPECT_FALSE(GachaDailyRules::EnsureToday(nullptr, noon));
}

}  // namespace
}  // namespace cb::profile
