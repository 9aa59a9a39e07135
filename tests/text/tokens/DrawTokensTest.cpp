/*
 * Checks the tokens behind drawing: the price of a draw, the weighted entries of a pool, the pity
 * rules and a plain currency cost. Cells go through a parser and the whole result is compared,
 * where an empty optional means the cell was refused. Pool entries are also turned into the item
 * they stand for, which is where amount and weight must be kept apart.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "text/tokens/CurrencyValue.h"
#include "text/tokens/GachaPoolEntry.h"
#include "text/tokens/GachaPrice.h"
#include "text/tokens/PityToken.h"

namespace cb::text {
namespace {

TEST(GachaPrice, ParseFollowsItsOwnBracketRule) {
    struct Case {
        std::string Text;
        std::optional<CurrencyGachaPrice> Expected;
    };
    // A leading bracket without a closing one is accepted, and "[Currency,Dia,1" still keeps its
    // last digit as the price 1. Parts after the amount are ignored, the kind is case-sensitive,
    // and the amount must be a plain integer above zero, so 0, -5 and 3e2 are refused.
    const Case cases[] = {
        {"[Currency,Dia,300]", CurrencyGachaPrice{"Dia", 300}},
        {" Currency , Dia , 300 ", CurrencyGachaPrice{"Dia", 300}},
        {"Currency,Dia,300,extra", CurrencyGachaPrice{"Dia", 300}},
        {"[Currency,Dia,1", CurrencyGachaPrice{"Dia", 1}},
        {"Currency,Dia,300]", std::nullopt},  // "300]" is no number without a leading "["
        {"Currency,Dia,0", std::nullopt},
        {"Currency,Dia,-5", std::nullopt},
        {"Currency,,300", std::nullopt},
        {"Currency,Dia", std::nullopt},
        {"currency,Dia,300", std::nullopt},
        {"Currency,Dia,3e2", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto& c : cases) {
        // Adds the cell text to a failure message, without which a failing row of the loop could
        // not be told from the others.
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(GachaPrice::Parse(c.Text), c.Expected);
    }
}

struct PoolCase {
    std::string Cell;
    std::optional<GachaPoolEntry> Expected;
};

// Empty on purpose: it ties the parameter type to the suite name that TEST_P and the instantiation
// below must both use.
class GachaPool : public ::testing::TestWithParam<PoolCase> {};

TEST_P(GachaPool, GivesTheEntryOrRefusesTheCell) {
    EXPECT_EQ(ParseGachaPoolEntry(GetParam().Cell), GetParam().Expected);
}

// Each cell becomes a test of its own, numbered by position, so inserting a row in the middle
// renames the ones after it. The weight comes last and is required, though 0 is allowed, as in
// "Buddy,B1,0".
INSTANTIATE_TEST_SUITE_P(
    Cells, GachaPool,
    ::testing::Values(
        PoolCase{"Card,C1,50", CardPoolEntry{"C1", 50}},
        PoolCase{"[Currency,Coin,100,10]", CurrencyPoolEntry{"Coin", 100, 10}},
        PoolCase{"Equip,E1,sss,2", EquipPoolEntry{"E1", Grade::SSS, 2}},
        PoolCase{"Buddy,B1,0", BuddyPoolEntry{"B1", 0}},
        PoolCase{"Card,C1", std::nullopt},
        PoolCase{"Card,C1,heavy", std::nullopt},
        PoolCase{"Currency,Coin,abc,10", std::nullopt},
        PoolCase{"Equip,E1,X,2", std::nullopt},
        PoolCase{"Buddy,,3", std::nullopt},
        PoolCase{"Random,R1,1", std::nullopt}));

TEST(GachaPoolEntry, StandsForTheRewardWithoutItsWeight) {
    EXPECT_EQ(ItemOf(CardPoolEntry{"C1", 50}), ObtainableItem::FromCard("C1", 1));
    EXPECT_EQ(ItemOf(BuddyPoolEntry{"B1", 5}), ObtainableItem::FromBuddy("B1", 1));
    // Neither the weight 5 nor anything else in the entry sets the grade level, which is 0.
    EXPECT_EQ(ItemOf(EquipPoolEntry{"E1", Grade::S, 5}), ObtainableItem::FromEquip("E1", Grade::S, 0));
    // Currency is the kind whose entry has an amount of its own: 100 reaches the item, the weight
    // 5 does not.
    EXPECT_EQ(ItemOf(CurrencyPoolEntry{"Coin", 100, 5}), ObtainableItem(CurrencyObtain("Coin", 100)));
    EXPECT_EQ(WeightOf(CardPoolEntry{"C1", 50}), 50);
    EXPECT_EQ(ToString(CurrencyPoolEntry{"Coin", 100, 10}), "CurrencyPoolEntry { Code = Coin, Amount = 100, Weight = 10 }");
}

struct PityCase {
    std::string Cell;
    std::optional<PityToken> Expected;
};

class Pity : public ::testing::TestWithParam<PityCase> {};

TEST_P(Pity, GivesTheRuleOrRefusesTheCell) { EXPECT_EQ(ParsePityToken(GetParam().Cell), GetParam().Expected); }

// The first part decides how the last is read: a grade for Grade and Buddy, a card category for
// Card. That last part ignores case ("special", "a"), while the first does not, so "grade" is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cells, Pity,
    ::testing::Values(
        PityCase{"Grade,P1,50,SS", GradePityToken{"P1", 50, Grade::SS}},
        PityCase{"[Card,P2,10,special]", CardPityToken{"P2", 10, CardCategory::Special}},
        PityCase{"Buddy,P3,90,a", BuddyPityToken{"P3", 90, Grade::A}},
        PityCase{"Grade,P1,fifty,SS", std::nullopt},
        PityCase{"Grade,P1,50,Legend", std::nullopt},
        PityCase{"Card,P2,10,SS", std::nullopt},  // a grade is no card category
        PityCase{"Buddy,P3,90,Rare", std::nullopt},
        PityCase{"grade,P1,50,SS", std::nullopt},
        PityCase{"Grade,P1,50", std::nullopt}));

TEST(PityToken, EqualityIsPerRecordType) {
    const PityToken grade = GradePityToken{"P", 10, Grade::S};
    EXPECT_EQ(grade, PityToken(GradePityToken{"P", 10, Grade::S}));
    EXPECT_EQ(Hash(grade), Hash(PityToken(GradePityToken{"P", 10, Grade::S})));
    // Same id, count and grade in both, leaving the record type as the sole difference.
    EXPECT_NE(grade, PityToken(BuddyPityToken{"P", 10, Grade::S}));
    EXPECT_NE(Hash(grade), Hash(PityToken(BuddyPityToken{"P", 10, Grade::S})));
    EXPECT_EQ(ToString(CardPityToken{"P", 10, CardCategory::Hero}),
              "CardPityToken { PityId = P, PityAt = 10, Target = Hero }");
}

TEST(CurrencyValue, ParseCostNeedsACodeAndAnIntegerAmount) {
    struct Case {
        std::string Cell;
        bool Parsed;
        std::string Code;
        int32_t Amount;
    };
    // Unlike a draw price, a cost may be negative: "Coin,-1" parses to -1. An empty or missing
    // amount is refused and not read as 0.
    const Case cases[] = {
        {"Coin,100", true, "Coin", 100},   {"[ Dia , 5 ]", true, "Dia", 5}, {"Coin,-1", true, "Coin", -1},
        {"Coin", false, "", 0},            {"Coin,", false, "", 0},         {"Coin,abc", false, "", 0},
        {",100", false, "", 0},            {"", false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Cell);
        const auto cost = CurrencyValue::ParseCost(c.Cell);
        // Ends the test on a mismatch; past this line an empty cost is an expected refusal, which
        // the next line skips before anything is dereferenced.
        ASSERT_EQ(cost.has_value(), c.Parsed);
        if (!cost) continue;
        EXPECT_EQ(cost->CodeName, c.Code);
        EXPECT_EQ(cost->Value, c.Amount);
    }
    EXPECT_EQ(CurrencyValue("Coin").Value, 0);
}

}  // namespace
}  // namespace cb::text
