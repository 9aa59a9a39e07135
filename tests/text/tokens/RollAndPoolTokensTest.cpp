/*
 * Checks the tokens that describe random rewards: lists of candidate amounts, weighted pool
 * entries, single rolls without a weight, and a pair of floats. Amounts that are still to be
 * rolled stay in their records as the text of the cell, although the parser already refuses a list
 * that is not well formed. Entries whose outcome is fixed convert straight to an item; the others
 * give none.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "text/tokens/CandidateList.h"
#include "text/tokens/RandomPoolToken.h"
#include "text/tokens/RollRewardToken.h"
#include "text/tokens/Vector2Token.h"

namespace cb::text {
namespace {

TEST(CandidateList, ReadsOneOrMoreIntegers) {
    struct Case {
        std::string Text;
        std::optional<std::vector<int32_t>> Expected;
    };
    // Duplicates and order are kept, so "5|5|10" has three candidates. One empty part spoils the
    // whole list: "100||200" and "100|" give nothing, not the numbers that could be read.
    const Case cases[] = {
        {"150", std::vector<int32_t>{150}},
        {"100|200|300", std::vector<int32_t>{100, 200, 300}},
        {" 100 | 200 ", std::vector<int32_t>{100, 200}},
        {"5|5|10", std::vector<int32_t>{5, 5, 10}},
        {"0|-3", std::vector<int32_t>{0, -3}},  // well formed; such candidates give nothing when rolled
        {"", std::nullopt},
        {"100||200", std::nullopt},
        {"100|", std::nullopt},
        {"abc", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(CandidateList::Parse(c.Text), c.Expected);
    }
}

struct RollPoolCase {
    std::string Cell;
    std::optional<RandomPoolToken> Expected;
};

class RandomPool : public ::testing::TestWithParam<RollPoolCase> {};

TEST_P(RandomPool, GivesTheEntryOrRefusesTheCell) {
    EXPECT_EQ(ParseRandomPoolToken(GetParam().Cell), GetParam().Expected);
}

// The third part depends on the kind: a candidate list for Currency and Random, a grade for Equip,
// a plain count for Card and Buddy. The list is stored as written, so " 100 | 200 " loses its
// outer blanks but keeps the inner ones.
INSTANTIATE_TEST_SUITE_P(
    Cells, RandomPool,
    ::testing::Values(
        RollPoolCase{"Currency,Coin,100|200|300,10", WeightedCurrencyRoll{"Coin", "100|200|300", 10}},
        RollPoolCase{"[Currency,Coin, 100 | 200 ,5]", WeightedCurrencyRoll{"Coin", "100 | 200", 5}},
        RollPoolCase{"Equip,E1,a,3", WeightedEquipRoll{"E1", Grade::A, 3}},
        RollPoolCase{"Card,C1,2,7", WeightedCardRoll{"C1", 2, 7}},
        RollPoolCase{"Buddy,B1,4,0", WeightedBuddyRoll{"B1", 4, 0}},  // weight 0: kept, never rolled
        RollPoolCase{"Random,R2,1|2,9", WeightedRandomRoll{"R2", "1|2", 9}},
        RollPoolCase{"Currency,Coin,100", std::nullopt},       // no weight
        RollPoolCase{"Currency,Coin,100,ten", std::nullopt},
        RollPoolCase{"Currency,Coin,10|x,1", std::nullopt},
        RollPoolCase{"Card,C1,two,1", std::nullopt},
        RollPoolCase{"Equip,E1,Q,1", std::nullopt},
        RollPoolCase{"Random,,1,1", std::nullopt},
        RollPoolCase{"Pet,P1,1,1", std::nullopt}));

TEST(RandomPoolToken, FixedEntriesYieldTheirItem) {
    // The count 2 goes into the item and the weight 7 is dropped; mixing up the two would show
    // here.
    EXPECT_EQ(FixedItemOf(WeightedCardRoll{"C1", 2, 7}), ObtainableItem::FromCard("C1", 2));
    EXPECT_EQ(FixedItemOf(WeightedEquipRoll{"E1", Grade::S, 3}), ObtainableItem::FromEquip("E1", Grade::S, 0));
    EXPECT_EQ(FixedItemOf(WeightedBuddyRoll{"B1", 4, 1}), ObtainableItem::FromBuddy("B1", 4));
    EXPECT_FALSE(FixedItemOf(WeightedCurrencyRoll{"Coin", "100|200", 1}).has_value());
    // Even a list with the single candidate "1" is not treated as fixed.
    EXPECT_FALSE(FixedItemOf(WeightedRandomRoll{"R1", "1", 1}).has_value());
}

TEST(RandomPoolToken, CandidateListsCompareAsTexts) {
    const RandomPoolToken a = WeightedCurrencyRoll{"Coin", "100|200", 5};
    // Parses to the same numbers as the entry above, yet compares unequal, because the stored text
    // has extra blanks. Code that looks for duplicate entries must not rely on this equality to
    // match amounts.
    const RandomPoolToken b = WeightedCurrencyRoll{"Coin", "100 | 200", 5};
    EXPECT_NE(a, b);
    EXPECT_EQ(a, RandomPoolToken(WeightedCurrencyRoll{"Coin", "100|200", 5}));
    EXPECT_EQ(Hash(a), Hash(RandomPoolToken(WeightedCurrencyRoll{"Coin", "100|200", 5})));
    // Same fields, other record: not equal.
    EXPECT_NE(RandomPoolToken(WeightedBuddyRoll{"X", 1, 1}), RandomPoolToken(WeightedCardRoll{"X", 1, 1}));
    // The hash has to take in the record type, since code, count and weight are the same here.
    EXPECT_NE(Hash(WeightedBuddyRoll{"X", 1, 1}), Hash(WeightedCardRoll{"X", 1, 1}));
}

TEST(RandomPoolToken, TextForm) {
    EXPECT_EQ(ToString(WeightedCurrencyRoll{"Coin", "100|200", 5}),
              "WeightedCurrencyRoll { Code = Coin, Amount = 100|200, Weight = 5 }");
    EXPECT_EQ(ToString(RandomPoolToken(WeightedEquipRoll{"E1", Grade::SSS, 1})),
              "WeightedEquipRoll { Code = E1, Grade = SSS, Weight = 1 }");
    // A grade outside the named ones prints as its number, so the text form works for such a value
    // as well.
    EXPECT_EQ(ToString(WeightedEquipRoll{"E1", static_cast<Grade>(9), 1}),
              "WeightedEquipRoll { Code = E1, Grade = 9, Weight = 1 }");
}

struct RollCase {
    std::string Cell;
    std::optional<RollRewardToken> Expected;
};

class RollReward : public ::testing::TestWithParam<RollCase> {};

TEST_P(RollReward, GivesTheRollOrRefusesTheCell) {
    EXPECT_EQ(ParseRollRewardToken(GetParam().Cell), GetParam().Expected);
}

// These cells have no weight, and the amount of a currency or random roll is required. For
// equipment the level may be left out and becomes 0, but a level that is no number refuses the
// cell. Cards are refused here although a weighted pool accepts them.
INSTANTIATE_TEST_SUITE_P(
    Cells, RollReward,
    ::testing::Values(
        RollCase{"Currency,Coin,100|200", CurrencyRoll{"Coin", "100|200"}},
        RollCase{"[Currency,Coin,150]", CurrencyRoll{"Coin", "150"}},
        RollCase{"Equip,E1,S", EquipRoll{"E1", Grade::S, 0}},
        RollCase{"Equip,E1,S,4", EquipRoll{"E1", Grade::S, 4}},
        RollCase{"Random,R1,2", RandomRoll{"R1", "2"}},
        RollCase{"Currency,Coin", std::nullopt},
        RollCase{"Currency,Coin,", std::nullopt},
        RollCase{"Equip,E1,S,x", std::nullopt},
        RollCase{"Equip,E1,Legend", std::nullopt},
        RollCase{"Random,R1,a|b", std::nullopt},
        RollCase{"Card,C1,1", std::nullopt}));

TEST(RollRewardToken, EquipRollYieldsItsGradeLevelAndPrints) {
    // The level 4 must reach the item, unlike a weighted equipment entry, which gives level 0.
    EXPECT_EQ(ItemOf(EquipRoll{"E1", Grade::S, 4}), ObtainableItem::FromEquip("E1", Grade::S, 4));
    EXPECT_EQ(ToString(EquipRoll{"E1", Grade::S, 0}), "EquipRoll { Code = E1, Grade = S, GradeLevel = 0 }");
    EXPECT_NE(RollRewardToken(CurrencyRoll{"Coin", "1"}), RollRewardToken(RandomRoll{"Coin", "1"}));
}

TEST(Vector2Token, ReadsInvariantFloatsOrRefuses) {
    struct Case {
        std::string Cell;
        std::optional<Vector2Token> Expected;
    };
    // The comma separates the parts and is never a decimal sign: "1,5" is the pair 1 and 5. A
    // third part is ignored, a missing or empty second one refuses the cell. Values must be
    // finite, and 1e40 is refused because a float ends near 3.4e38.
    const Case cases[] = {
        {"1.5,-2", Vector2Token{1.5f, -2.0f}}, {"[0.25, 3]", Vector2Token{0.25f, 3.0f}},
        {"1,5", Vector2Token{1.0f, 5.0f}},     {"1,5,9", Vector2Token{1.0f, 5.0f}},
        {"1.5/2", std::nullopt},               {"1.5", std::nullopt},
        {"1.5,", std::nullopt},                {"NaN,1", std::nullopt},
        {"1,Infinity", std::nullopt},          {"1e40,1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Cell);
        EXPECT_EQ(Vector2Token::Parse(c.Cell), c.Expected);
    }
}

TEST(Vector2Token, ComparesFloatsExactly) {
    // Adds about 1e-7, some thirteen steps of a float near 0.1, so a comparison with a tolerance
    // of that size would fail here.
    EXPECT_NE((Vector2Token{0.1f, 0.0f}), (Vector2Token{0.1f + 1e-8f * 10, 0.0f}));
    EXPECT_EQ((Vector2Token{0.0f, 1.0f}), (Vector2Token{-0.0f, 1.0f}));
    // The two zeros are equal but differ in their sign bit, so a hash over the raw bits would give
    // equal values different hashes and break lookups in hashed containers.
    EXPECT_EQ(Hash(Vector2Token{0.0f, 1.0f}), Hash(Vector2Token{-0.0f, 1.0f}));
    EXPECT_EQ(ToString(Vector2Token{1.5f, -2.0f}), "Vector2Token { X = 1.5, Y = -2 }");
}

}  // namespace
}  // namespace cb::text
