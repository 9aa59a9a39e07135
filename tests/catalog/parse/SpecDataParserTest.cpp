/*
 * Checks the parsers that turn table cells into rewards, costs, pity rules, pool entries, vectors
 * and threshold rewards. The fixture binds a lookup holding one row of each kind, because a cell
 * can be well formed and still name an unknown code. Most tests pair the parsed value with
 * captured log output: a rejected cell either logs a warning or fails silently, and which of the
 * two happens is part of what is checked. The last two tests run without the fixture, one for
 * bracket stripping and one for parsing with nothing bound.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/fixtures/LookupFixture.h"
#include "platform/base/Log.h"
#include "catalog/lookup/ISpecCatalogSource.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/parse/SpecDataParser.h"

namespace cb::catalog {
namespace {

using namespace tables::testing;
using cb::log::Level;
using cb::log::LogCapture;
using cb::profile::PityRule;
using cb::profile::PityTargetKind;
using cb::text::ObtainableItem;
using P = SpecDataParser;

// Owns the lookup and hands out its address, so it must stay alive while bound; the fixture keeps
// it as a member and unbinds in TearDown.
class Source : public ISpecCatalogSource {
public:
    tables::SpecDataManager* Spec() override { return nullptr; }
    SpecLookup* Lookup() override { return &lookup; }
    bool IsLoaded() const override { return true; }
    SpecLookup lookup;
};

class SpecDataParserTest : public ::testing::Test {
protected:
    // Codes are the only thing these tests need from the rows, so names, grades and icons keep
    // their defaults. The lookup is filled before it is bound.
    void SetUp() override {
        tables::SpecRowSet rows;
        tables::ServerItemRow coin;
        coin.ItemId = 1;
        coin.CodeName = "Coin";
        rows.ServerItem = {coin};
        tables::EquipRow equip;
        equip.Id = 1;
        equip.CodeName = "E1";
        rows.Equip = {equip};
        tables::CardRow card;
        card.Id = 1;
        card.CardCode = "C1";
        rows.Card = {card};
        tables::BuddyRow buddy;
        buddy.Id = 1;
        buddy.CodeName = "B1";
        rows.Buddy = {buddy};
        tables::RandomRewardRow pool;
        pool.CodeName = "R1";
        rows.RandomReward = {pool};
        source.lookup.Build(TablesOf(std::move(rows)));
        SpecCatalog::Bind(&source);
    }
    void TearDown() override { SpecCatalog::Bind(nullptr); }

    Source source;
};

struct RewardCase {
    const char* Cell;
    std::optional<ObtainableItem> Item;
    const char* Warning;  // a text of the one expected warning, or none for silence
};

TEST_F(SpecDataParserTest, RewardCells) {
    using namespace cb::text;
    // A missing last number takes a default that depends on the kind: 0 for a currency amount, 1
    // for a card or buddy count, 0 for an equipment level. Kind names and codes are case
    // sensitive, but grades are not: "currency" and "c1" fail while "ss" parses.
    const RewardCase cases[] = {
        {"Currency,Coin", CurrencyObtain("Coin", 0), nullptr},
        {"Currency,Coin,abc", CurrencyObtain("Coin", 0), nullptr},  // not a number: the default
        {" [Currency, Coin, 250] ", CurrencyObtain("Coin", 250), nullptr},
        {"Card,C1", CardObtain("C1", 1), nullptr},
        {"Card,C1,3", CardObtain("C1", 3), nullptr},
        {"Equip,E1,ss", EquipObtain("E1", tables::Grade::SS, 0), nullptr},
        {"Equip,E1,S,2", EquipObtain("E1", tables::Grade::S, 2), nullptr},
        {"Buddy,B1", BuddyObtain("B1", 1), nullptr},
        {"Random,R1,4", RandomObtain("R1", 4), nullptr},
        {"", std::nullopt, nullptr},
        {"   ", std::nullopt, nullptr},
        {"Gold,Coin,1", std::nullopt, "ParseObtainItem — invalid reward token. raw=Gold,Coin,1"},
        {"currency,Coin,1", std::nullopt, "invalid reward token"},
        {"Currency", std::nullopt, "invalid reward token"},
        {"Currency,Gem,1", std::nullopt, "ParseObtainItem — Currency SO 'Gem' not found in database. raw=Currency,Gem,1"},
        {"Equip,E9,S", std::nullopt, "Equip SO 'E9' not found"},
        {"Equip,E1,Z", std::nullopt, "ParseObtainItem — Invalid Grade for Equip 'E1'. raw=Equip,E1,Z"},
        {"Equip,E1,3", std::nullopt, "Invalid Grade for Equip"},  // numbers are no grade names
        {"Card,c1", std::nullopt, "Card SO 'c1' not found"},
        {"Buddy,B9", std::nullopt, "ParseObtainItem — Buddy 'B9' not found in database."},
        {"Random,R9", std::nullopt, "ParseObtainItem — RandomReward 'R9' not found in database."},
    };
    for (const auto& c : cases) {
        LogCapture capture;
        EXPECT_EQ(P::ParseObtainItem(c.Cell), c.Item) << c.Cell;
        if (c.Warning == nullptr) {
            EXPECT_EQ(capture.Entries().size(), 0u) << c.Cell;
        } else {
            // The first count proves that the parser logged exactly one warning; the second proves
            // that it is the expected one. Matching is by part of the text, so a case may list
            // only a fragment.
            EXPECT_EQ(capture.Count(Level::Warning, std::string("[SpecDataParser] ")), 1) << c.Cell;
            EXPECT_EQ(capture.Count(Level::Warning, c.Warning), 1) << c.Cell;
        }
    }
}

TEST_F(SpecDataParserTest, ListsKeepTheOrderOfTheCellsThatParse) {
    using namespace cb::text;
    // "bad" and the empty cell are left out, and the card stays ahead of the coin.
    const std::vector<std::string> cells{"Card,C1,2", "bad", "", "Currency,Coin,5"};
    LogCapture capture;
    auto items = P::ParseRewards(cells);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], ObtainableItem(CardObtain("C1", 2)));
    EXPECT_TRUE(P::ParseRewards({}).empty());

    // The coin goes from 5 to 15, while the card keeps its count of 2.
    P::ApplyRowMultiplier(&items, 3);
    EXPECT_EQ(items[0].Value(), 2);  // only currencies are multiplied
    EXPECT_EQ(items[1].Value(), 15);
    // Twice 2000000000 is 4000000000, which does not fit in a 32-bit int. The result stops at the
    // largest value, 2147483647, instead of wrapping to a negative amount.
    std::vector<ObtainableItem> big{ObtainableItem(CurrencyObtain("Coin", 2000000000))};
    P::ApplyRowMultiplier(&big, 2);
    EXPECT_EQ(big[0].Value(), 2147483647);
    // A null list is accepted and nothing happens.
    P::ApplyRowMultiplier(nullptr, 2);
}

TEST_F(SpecDataParserTest, CostCellsFailQuietlyExceptForUnknownCurrencies) {
    LogCapture capture;
    const auto cost = P::ParseCost("[Coin, 30]");
    ASSERT_TRUE(cost);
    EXPECT_EQ(cost->CodeName, "Coin");
    EXPECT_EQ(cost->Value, 30);
    EXPECT_FALSE(P::ParseCost("Coin,thirty"));
    EXPECT_FALSE(P::ParseCost("Coin"));
    // Too large for an int. Unlike the multiplier, which caps its result, the cost parser refuses
    // the cell.
    EXPECT_FALSE(P::ParseCost("Coin,99999999999"));
    EXPECT_FALSE(P::ParseCost(""));
    // Checked before the Gem cell, so it covers all the malformed costs above: none of them logged
    // anything.
    EXPECT_EQ(capture.Entries().size(), 0u);
    EXPECT_FALSE(P::ParseCost("Gem,3"));
    EXPECT_EQ(capture.Count(Level::Warning, "[SpecDataParser] ParseCost — Currency SO 'Gem' not found in database. raw=Gem,3"), 1);
    const std::vector<std::string> costs{"Coin,1", "Gem,2", "Coin,3"};
    EXPECT_EQ(P::ParseCosts(costs).size(), 2u);
}

TEST_F(SpecDataParserTest, PityCells) {
    // The first field decides how the fourth is read: a card category for Card, a grade for Grade
    // and Buddy. The field that does not apply keeps its default, C or Normal. So "SSS" is invalid
    // for Card and "Hero" for Buddy. A count that is not a number fails without a warning, unlike
    // a bad target.
    struct Case {
        const char* Cell;
        std::optional<PityRule> Rule;
        const char* Warning;
    } cases[] = {
        {"Card,P1,10,Hero", PityRule{"P1", 10, PityTargetKind::Card, tables::Grade::C, tables::CardCategory::Hero}, nullptr},
        {"Grade,P2,50,ss", PityRule{"P2", 50, PityTargetKind::Grade, tables::Grade::SS, tables::CardCategory::Normal}, nullptr},
        {"Buddy,P3,5,A", PityRule{"P3", 5, PityTargetKind::Buddy, tables::Grade::A, tables::CardCategory::Normal}, nullptr},
        {"Card,P1,10,SSS", std::nullopt, "ParsePityRule — Invalid CardCategory 'SSS'. raw=Card,P1,10,SSS"},
        {"Buddy,P3,5,Hero", std::nullopt, "Invalid Grade 'Hero' for Buddy kind."},
        {"Grade,P2,5,Q", std::nullopt, "ParsePityRule — Invalid Grade 'Q'. raw="},
        {"Grade,P2,many,S", std::nullopt, nullptr},
        {"Grade,P2,,S", std::nullopt, nullptr},
        {"Item,P2,5,S", std::nullopt, "ParsePityRule — invalid pity token. raw=Item,P2,5,S"},
        {"Grade,P2,5", std::nullopt, "invalid pity token"},
        {" ", std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        LogCapture capture;
        EXPECT_EQ(P::ParsePityRule(c.Cell), c.Rule) << c.Cell;
        EXPECT_EQ(capture.Count(Level::Warning), c.Warning ? 1 : 0) << c.Cell;
        if (c.Warning) {
            EXPECT_EQ(capture.Count(Level::Warning, c.Warning), 1) << c.Cell;
        }
    }
}

TEST_F(SpecDataParserTest, PoolCellsReadTheEntryAsARewardWithoutItsWeight) {
    using namespace cb::text;
    LogCapture capture;
    // The last field is the weight and is removed before the rest is read as a reward.
    // "[Card,C1,10]" leaves "Card,C1", so the count is the default 1 and not 10.
    const auto card = P::ParseGachaPoolEntry("[Card,C1,10]");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->Item(), ObtainableItem(CardObtain("C1", 1)));
    EXPECT_EQ(card->Weight(), 10);
    const auto equip = P::ParseGachaPoolEntry("Equip,E1,b,7");
    ASSERT_TRUE(equip);
    EXPECT_EQ(equip->Item(), ObtainableItem(EquipObtain("E1", tables::Grade::B, 0)));
    // With four fields the amount stays in the reward: 100 coins at weight 3.
    const auto coin = P::ParseGachaPoolEntry("Currency,Coin,100,3");
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->Item(), ObtainableItem(CurrencyObtain("Coin", 100)));
    EXPECT_EQ(P::ParseGachaPoolEntry("Buddy,B1,2")->Item(), ObtainableItem(BuddyObtain("B1", 1)));
    EXPECT_EQ(capture.Entries().size(), 0u);

    EXPECT_FALSE(P::ParseGachaPoolEntry("Card,C1,heavy"));
    EXPECT_EQ(capture.Count(Level::Warning, "ParseGachaPoolEntry — invalid Weight. raw=Card,C1,heavy"), 1);
    // Two fields leave no room for a weight, so the whole token is refused rather than "C1" being
    // reported as a bad weight.
    EXPECT_FALSE(P::ParseGachaPoolEntry("Card,C1"));
    EXPECT_EQ(capture.Count(Level::Warning, "ParseGachaPoolEntry — invalid gachaPool token. raw=Card,C1"), 1);
    // The weight is valid here; the warning comes from looking up the card code.
    EXPECT_FALSE(P::ParseGachaPoolEntry("Card,C9,10"));
    EXPECT_EQ(capture.Count(Level::Warning, "Card SO 'C9' not found"), 1);
    // Drops the three warnings above so that the next check sees only what the blank cell logs.
    capture.Clear();
    EXPECT_FALSE(P::ParseGachaPoolEntry(""));
    EXPECT_EQ(capture.Entries().size(), 0u);
}

TEST_F(SpecDataParserTest, VectorCells) {
    // A third number is ignored. If either part is not entirely a number, as in "1,5e", both
    // become zero, so the valid 1 is not kept. Blank cells also give zero but do not warn.
    struct Case {
        const char* Cell;
        float X, Y;
        bool Warns;
    } cases[] = {
        {"1.5,-2", 1.5f, -2.0f, false}, {"[0.25, 4]", 0.25f, 4.0f, false}, {"1,2,3", 1.0f, 2.0f, false},
        {"", 0, 0, false},              {"  ", 0, 0, false},               {"1", 0, 0, true},
        {"1,x", 0, 0, true},            {"1,5e", 0, 0, true},
    };
    for (const auto& c : cases) {
        LogCapture capture;
        const auto v = P::ParseVector2(c.Cell);
        // Exact comparison works because the expected values, such as 1.5 and 0.25, have exact
        // binary forms.
        EXPECT_EQ(v.X, c.X) << c.Cell;
        EXPECT_EQ(v.Y, c.Y) << c.Cell;
        EXPECT_EQ(capture.Count(Level::Warning, std::string("[SpecDataParser] ParseVector2 — 잘못된 vector2 토큰: '") +
                                                    c.Cell + "' → Vector2.zero"),
                  c.Warns ? 1 : 0)
            << c.Cell;
    }
}

TEST_F(SpecDataParserTest, ThresholdCellsFailQuietly) {
    LogCapture capture;
    // Spaces around each field are dropped and grades may be lower case. A sixth field is ignored,
    // but fewer than five fields, a bad number or an unknown grade yields no value.
    const auto value = P::ParseThresholdReward("[ 3, Card, 2, b, SS ]");
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, (ThresholdRewardData{3, "Card", 2, tables::Grade::B, tables::Grade::SS}));
    EXPECT_TRUE(P::ParseThresholdReward("3,Card,2,B,S,extra"));
    for (const char* bad : {"3,Card,2,B", "3,Card,2,B,Z", "x,Card,2,B,S", "3,Card,two,B,S", "", "  "}) {
        EXPECT_FALSE(P::ParseThresholdReward(bad)) << bad;
    }
    const std::vector<std::string> cells{"1,A,1,C,C", "bad", "2,B,1,C,C"};
    EXPECT_EQ(P::ParseThresholdRewards(cells).size(), 2u);
    // One capture spans the whole test, so this covers every rejected cell, including "bad" in the
    // list.
    EXPECT_EQ(capture.Entries().size(), 0u);
}

// Outer spaces go first, then at most one bracket per side; spaces inside the brackets stay, so "[
// a ] " becomes " a ". The sides are independent: "a]" loses its bracket without an opening one.
TEST(SpecDataParser, StripBracketsDropsOneBracketOnEachSide) {
    EXPECT_EQ(P::StripBrackets("  [a, b]  "), "a, b");
    EXPECT_EQ(P::StripBrackets("[[a]]"), "[a]");
    EXPECT_EQ(P::StripBrackets("[ a ] "), " a ");
    EXPECT_EQ(P::StripBrackets("a]"), "a");
    EXPECT_EQ(P::StripBrackets(""), "");
    EXPECT_EQ(P::StripBrackets("["), "");
    EXPECT_EQ(P::ToBBNumber(1.5f), cb::core::BBNumber(1.5));
}

TEST(SpecDataParser, WithoutALookupCodesAreUnknown) {
    // With nothing bound, a well-formed token is reported as an unknown code instead of failing on
    // the absent lookup.
    SpecCatalog::Bind(nullptr);
    LogCapture capture;
    EXPECT_FALSE(P::ParseObtainItem("Currency,Coin,1"));
    EXPECT_EQ(capture.Count(Level::Warning, "Currency SO 'Coin' not found"), 1);
    EXPECT_FALSE(P::ParseCost("Coin,1"));
}

}  // namespace
}  // namespace cb::catalog
