// The deck definition, the per-card row questions and the configured formulas.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/card/CardLevelUnlock.h"
#include "domain/relic/CardOdds.h"
#include "domain/relic/DeckConfig.h"
#include "platform/base/Log.h"
#include "catalog/lookup/SpecLookup.h"
#include "tests/fixtures/LookupFixture.h"

namespace cb::catalog {
namespace {

using namespace cb::tables::testing;

// Builds lookups from hand-written rows and compares the deck, the per-card answers and the
// configured formulas with literal values. The usual path is to fill a SpecRowSet, turn it into
// tables with TablesOf, pass those to Build and then ask. Some tests also ask a lookup that was
// never built, which pins down the defaults that apply without any tables. Codes turns a card list
// into its code names, keeping order and repeats, so a whole list can be compared in one step.
std::vector<std::string> Codes(const cb::domain::DeckConfig::CardList& cards) {
    std::vector<std::string> out;
    for (const auto& card : cards) out.push_back(card->CodeName());
    return out;
}

// Each row stands for one case of the deck rules: plain copies, a card left out, zero copies, a
// routed hero, a special and a negative count. The expected lists follow row order, so moving a
// row changes them.
TEST(SpecLookupDeck, CollectibleCardsWithCopiesRoutesAndSpecials) {
    tables::SpecRowSet rows;
    // The flag after the category decides whether a card enters the deck, and the number after it
    // is the count of starting copies. "Hidden" has the flag off but stands first among the Power
    // cards, so if it were dropped only after the routes were collected, Power would come before
    // Pain below.
    rows.Card = {
        MakeCard(1, "Strike", tables::CardCategory::Normal, true, 3),
        MakeCard(2, "Hidden", tables::CardCategory::Normal, false, 2, tables::CardRoute::Power),
        MakeCard(3, "Bleed", tables::CardCategory::Rare, true, 0, tables::CardRoute::Pain),
        MakeCard(4, "Smash", tables::CardCategory::Hero, true, 1, tables::CardRoute::Power),
        MakeCard(5, "Ult", tables::CardCategory::Special, true, 0),
        MakeCard(6, "Cut", tables::CardCategory::Normal, true, -2, tables::CardRoute::Pain),
    };
    SpecLookup lookup;
    lookup.Build(TablesOf(rows));
    const auto deck = lookup.Deck();
    ASSERT_NE(deck, nullptr);
    // Pointer equality: the second call must return the deck already built, not an equal copy.
    EXPECT_EQ(deck, lookup.Deck());

    EXPECT_EQ(Codes(deck->Cards()), (std::vector<std::string>{"Strike", "Bleed", "Smash", "Ult", "Cut"}));
    // Copies are repeated in row order: 3 gives "Strike" three times and 1 gives "Smash" once. The
    // zero counts and the -2 of "Cut" add nothing, so a negative count behaves like zero and does
    // not remove the card from Cards().
    EXPECT_EQ(Codes(deck->BeginningCards()), (std::vector<std::string>{"Strike", "Strike", "Strike", "Smash"}));
    // The allowed list is the deck without its Special cards; "Bleed" and "Cut" stay although they
    // have no starting copies.
    EXPECT_EQ(Codes(deck->AllowedCards()), (std::vector<std::string>{"Strike", "Bleed", "Smash", "Cut"}));
    EXPECT_EQ(Codes(deck->SpecialCards()), (std::vector<std::string>{"Ult"}));
    // Routes in the order of their first card: Pain before Power.
    ASSERT_EQ(deck->Routes().size(), 2u);
    EXPECT_EQ(deck->Routes()[0].Route(), tables::CardRoute::Pain);
    EXPECT_EQ(Codes(deck->Routes()[0].Cards()), (std::vector<std::string>{"Bleed", "Cut"}));
    EXPECT_EQ(deck->Routes()[1].Route(), tables::CardRoute::Power);
    EXPECT_EQ(Codes(deck->Routes()[1].Cards()), (std::vector<std::string>{"Smash"}));
    // The deck holds the shared templates.
    EXPECT_EQ(deck->Cards()[0], lookup.CardObject("Strike"));
    // The route is looked up by the card's address, which works because the deck shares its
    // objects with CardObject. A card without a route and a null card both give null, so callers
    // must check the result before using it.
    EXPECT_EQ(deck->GetRouteOf(lookup.CardObject("Cut").get())->Route(), tables::CardRoute::Pain);
    EXPECT_EQ(deck->GetRouteOf(lookup.CardObject("Strike").get()), nullptr);
    EXPECT_EQ(deck->GetRouteOf(nullptr), nullptr);
}

TEST(SpecLookupDeck, ThemeFlagWithoutRouteIsWarnedAndOtherwiseIgnored) {
    tables::SpecRowSet rows;
    tables::CardRow theme = MakeCard(1, "Lonely", tables::CardCategory::Normal, true, 1);
    theme.IsTheme = true;
    rows.Card = {theme};
    SpecLookup lookup;
    lookup.Build(TablesOf(rows));
    // The capture begins after Build, so the warning counted here belongs to the Deck() call: the
    // deck is put together on first request, not while the tables are loaded.
    cb::log::LogCapture log;
    const auto deck = lookup.Deck();
    EXPECT_EQ(log.Count(cb::log::Level::Warning), 1);
    EXPECT_TRUE(log.Contains("[SpecLookup.BuildDeck] IsTheme는 루트 카드 전용 — Route=None이라 무시됨: Lonely"));
    // The flag costs the card nothing else: it is still in the deck with its one starting copy,
    // and no route is made for it.
    EXPECT_EQ(Codes(deck->Cards()), (std::vector<std::string>{"Lonely"}));
    EXPECT_EQ(deck->BeginningCards().size(), 1u);
    EXPECT_TRUE(deck->Routes().empty());
}

// A lookup without tables still returns a deck object, so callers need no null check before the
// first load. That empty deck is cached like a real one, which is why the second call gives the
// same pointer.
TEST(SpecLookupDeck, BeforeAnyLoadTheDeckIsEmptyAndStaysUntilTheNextBuild) {
    SpecLookup lookup;
    const auto empty = lookup.Deck();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->Cards().empty());
    EXPECT_TRUE(empty->Routes().empty());
    EXPECT_EQ(lookup.Deck(), empty);
}

// Two rows share the code "Twin" and carry different data, so each answer shows which row it was
// read from: the lock, its price and the level unlocks come from the first row, the levelled stats
// from the later one.
TEST(SpecLookupDeck, CardRowQuestionsFirstRowVersusIndexedRow) {
    tables::SpecRowSet rows;
    tables::CardRow first = MakeCard(1, "Twin");
    first.IsLock = true;
    first.LockDia = 30;
    // Three of the six entries survive. Brackets and spaces around the fields are accepted.
    // "Stat,4" has too few fields, "Bogus" is no known type and "x" is no level, so these are
    // dropped. An unreadable amount does not drop its entry: "oops" becomes 0.
    first.LevelUnlocks = {"[Stat, 2, Atk, 5]", "Enhance,3,1", "Stat,4", "Bogus,1,2", "Stat,x,Hp,1", "Stat,5,Hp,oops"};
    first.DefAtk = 1;
    tables::CardRow second = MakeCard(2, "Twin");
    second.DefAtk = 10;
    second.LevelAtk = 4;
    second.DefHp = 20;
    second.LevelHp = 3;
    rows.Card = {first, second};
    SpecLookup lookup;
    lookup.Build(TablesOf(rows));

    EXPECT_TRUE(lookup.IsCardLocked("Twin"));
    EXPECT_EQ(lookup.CardLockDia("Twin"), 30);
    const auto unlocks = lookup.CardLevelUnlocks("Twin");
    using cb::domain::CardLevelUnlock;
    using cb::domain::CardLevelUnlockType;
    ASSERT_EQ(unlocks.size(), 3u);
    EXPECT_EQ(unlocks[0], (CardLevelUnlock{CardLevelUnlockType::Stat, 2, "Atk", 5}));
    // An Enhance entry has no stat name, so its third field is the amount; for a Stat entry the
    // third field is the name and the fourth the amount.
    EXPECT_EQ(unlocks[1], (CardLevelUnlock{CardLevelUnlockType::Enhance, 3, "", 1}));
    EXPECT_EQ(unlocks[2], (CardLevelUnlock{CardLevelUnlockType::Stat, 5, "Hp", 0}));

    // Levels 0 and 1 give the base, level n adds n - 1 steps; from the later row.
    struct Case {
        int32_t Level;
        std::pair<int32_t, int32_t> Expected;
    };
    // With base 10/20 and steps 4/3, level 5 adds four steps: 10 + 4 * 4 = 26 and 20 + 4 * 3 = 32.
    // Level -3 must not subtract steps, so it gives the base like 0 and 1.
    for (const Case& c : {Case{0, {10, 20}}, Case{1, {10, 20}}, Case{2, {14, 23}}, Case{5, {26, 32}}, Case{-3, {10, 20}}}) {
        SCOPED_TRACE(c.Level);
        EXPECT_EQ(lookup.CardLeveledStat("Twin", c.Level), c.Expected);
    }
    // An unknown code gives zeros for both stats rather than an error.
    EXPECT_EQ(lookup.CardLeveledStat("Other", 3), (std::pair<int32_t, int32_t>{0, 0}));
    // Codes are matched with case, so "twin" is an unknown card, and an unknown card counts as not
    // locked.
    EXPECT_FALSE(lookup.IsCardLocked("twin"));
    EXPECT_EQ(lookup.CardLockDia(""), 0);
    EXPECT_TRUE(lookup.CardLevelUnlocks("Other").empty());
}

// ---- Formulas ----

TEST(SpecLookupFormulas, CardLevelUpCountByCategoryDefaults) {
    tables::SpecRowSet rows;
    rows.Card = {MakeCard(1, "N", tables::CardCategory::Normal), MakeCard(2, "H", tables::CardCategory::Hero),
                 MakeCard(3, "Cu", tables::CardCategory::Curse), MakeCard(4, "Sp", tables::CardCategory::Special),
                 MakeCard(5, "R", tables::CardCategory::Rare), MakeCard(6, "Ev", tables::CardCategory::Event),
                 MakeCard(7, "Locked", tables::CardCategory::Normal, false)};
    SpecLookup lookup;
    lookup.Build(TablesOf(rows));
    struct Case {
        const char* Code;
        int32_t Level;
        int32_t Expected;
    };
    // The count is a category coefficient times the level squared, rounded to the nearest whole
    // number. Normal at level 3 is 2.1 * 9 = 18.9, so 19; Rare is 1.3 * 9 = 11.7, so 12. Level 0
    // is treated as level 1. A known collectible card costs at least 1, while an uncollectible or
    // unknown one gives 0, so 0 means that there is no answer, not that the upgrade is free.
    const Case cases[] = {
        {"N", 0, 2},   {"N", 1, 2},   {"N", 2, 8},  {"N", 3, 19},  {"N", 10, 210},  // 2.1, 8.4, 18.9, 210
        {"H", 1, 1},   {"H", 2, 3},                                                 // 0.65, 2.6
        {"Cu", 1, 1},  {"Cu", 9, 1},                                                // never below 1
        {"Sp", 10, 2},                                                              // 1.99999... rounds to 2
        {"R", 3, 12},  {"Ev", 2, 5},                                                // 11.7, 5.2
        {"Locked", 3, 0}, {"Unknown", 3, 0}, {"", 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Code) + " at " + std::to_string(c.Level));
        EXPECT_EQ(lookup.CardLevelUpCount(c.Code, c.Level), c.Expected);
    }
}

TEST(SpecLookupFormulas, ConfiguredCoefficientRoundsHalvesAwayFromZero) {
    SpecLookup lookup;
    {
        // The rows live only in this block, so the questions below are asked after this local set
        // is gone.
        tables::SpecRowSet rows;
        rows.Card = {MakeCard(1, "N", tables::CardCategory::Normal)};
        // The Rare key is there to show that it does not leak into a Normal card: with 9 as
        // coefficient, level 1 would give 9 instead of 3.
        rows.GameConfig = {ConfigRow("CardLevelUp_Normal_Coeff", "2.5"), ConfigRow("CardLevelUp_Rare_Coeff", "9")};
        lookup.Build(TablesOf(rows));
    }
    EXPECT_EQ(lookup.CardLevelUpCount("N", 1), 3);   // 2.5
    EXPECT_EQ(lookup.CardLevelUpCount("N", 3), 23);  // 22.5, not to even
    // 2.5 * 4 is exactly 10, a case where rounding has no part, so a failure here points at the
    // coefficient or the square.
    EXPECT_EQ(lookup.CardLevelUpCount("N", 2), 10);
}

TEST(SpecLookupFormulas, BuddyLevelUpCost) {
    struct Case {
        const char* Divisor;  // nullptr: not configured
        int32_t Level;
        int32_t Expected;
    };
    // The values fit (level + 1) squared over the divisor, with 4 as the default divisor and 1 as
    // the lowest cost. Level 5 gives 36 / 4 = 9, divisor 1 at level 3 gives 16, and divisor 3 at
    // level 4 gives 25 / 3, so 8. Zero, negative and non-numeric divisors fall back to the
    // default, which also keeps the division away from zero.
    const Case cases[] = {
        {nullptr, 0, 1}, {nullptr, 1, 1}, {nullptr, 2, 2}, {nullptr, 3, 4}, {nullptr, 5, 9},
        {"0", 3, 4},     {"-3", 5, 9},    {"1", 3, 16},    {"abc", 3, 4},   {"3", 4, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Divisor ? c.Divisor : "none") + " at " + std::to_string(c.Level));
        tables::SpecRowSet rows;
        // For a null divisor the config row is missing altogether, which is a different case from
        // a row whose value is unusable.
        if (c.Divisor) rows.GameConfig = {ConfigRow("BuddyLevelUpCurrency_Divisor", c.Divisor)};
        SpecLookup lookup;
        lookup.Build(TablesOf(rows));
        EXPECT_EQ(lookup.BuddyLevelUpCost(c.Level), c.Expected);
    }
}

TEST(SpecLookupFormulas, CategoryColoursAndPrices) {
    tables::SpecRowSet rows;
    rows.GameConfig = {ConfigRow("CardGrade_Color_Rare", "ABC"), ConfigRow("CardGrade_Price_Hero", "999"),
                       ConfigRow("CardGrade_Price_Normal", "70"), ConfigRow("CardGrade_Color_Normal", "")};
    SpecLookup configured;
    configured.Build(TablesOf(rows));
    // Never built, so its answers are the defaults used when no config row exists.
    SpecLookup plain;

    // A value that matches none of the categories asked for below. It gets a colour of its own,
    // FFFFFF, but the price of Normal.
    const auto outside = static_cast<tables::CardCategory>(9);
    EXPECT_EQ(plain.CardGradeColorHex(tables::CardCategory::Normal), "CCC4B5");
    EXPECT_EQ(plain.CardGradeColorHex(tables::CardCategory::Curse), "B280FF");
    EXPECT_EQ(plain.CardGradeColorHex(tables::CardCategory::Special), "FFD966");
    EXPECT_EQ(plain.CardGradeColorHex(tables::CardCategory::Rare), "99CCFF");
    EXPECT_EQ(plain.CardGradeColorHex(tables::CardCategory::Hero), "FF8080");
    EXPECT_EQ(plain.CardGradeColorHex(tables::CardCategory::Event), "66FF99");
    EXPECT_EQ(plain.CardGradeColorHex(outside), "FFFFFF");
    // The configured text is returned as it stands: three digits are neither expanded nor
    // rejected.
    EXPECT_EQ(configured.CardGradeColorHex(tables::CardCategory::Rare), "ABC");
    EXPECT_EQ(configured.CardGradeColorHex(tables::CardCategory::Normal), "");

    const std::pair<tables::CardCategory, int32_t> prices[] = {
        {tables::CardCategory::Normal, 60}, {tables::CardCategory::Curse, 80},  {tables::CardCategory::Special, 200},
        {tables::CardCategory::Rare, 100},  {tables::CardCategory::Hero, 160},  {tables::CardCategory::Event, 120}, {outside, 60}};
    for (const auto& [category, price] : prices) EXPECT_EQ(plain.CardGradeBasePrice(category), price);
    EXPECT_EQ(configured.CardGradeBasePrice(tables::CardCategory::Hero), 999);
    // The fallback goes through the configured Normal price, so the answer is 70 and not the
    // default 60.
    EXPECT_EQ(configured.CardGradeBasePrice(outside), 70);
}

TEST(SpecLookupFormulas, CardOddsAreReadOncePerBuild) {
    SpecLookup lookup;
    const auto defaults = lookup.CardOdds();
    EXPECT_FLOAT_EQ(defaults->RareBase(), 0.22f);
    EXPECT_FLOAT_EQ(defaults->HeroBase(), 0.08f);
    EXPECT_FLOAT_EQ(defaults->EliteBossRareBase(), 0.6f);
    EXPECT_FLOAT_EQ(defaults->EliteBossHeroBase(), 0.4f);
    EXPECT_FLOAT_EQ(defaults->Increment(), 0.03f);
    EXPECT_FLOAT_EQ(defaults->Cap(), 0.35f);
    EXPECT_FLOAT_EQ(defaults->Penalty(), -0.15f);
    EXPECT_EQ(defaults->RareRequiresNormal(), 9);
    EXPECT_EQ(defaults->HeroRequiresNormal(), 9);
    EXPECT_EQ(defaults->HeroRequiresRare(), 2);
    EXPECT_FLOAT_EQ(defaults->HintCardWeight(), 5.0f);
    // The same object again shows that the odds are computed once and then shared until the next
    // Build.
    EXPECT_EQ(lookup.CardOdds(), defaults);

    tables::SpecRowSet rows;
    // An unreadable value leaves that one setting at its default of 2 and does not disturb the
    // other rows.
    rows.GameConfig = {ConfigRow("CardOdds_PityCap", "0.5"), ConfigRow("CardOdds_HeroRequiresRare", "x"),
                       ConfigRow("CardOdds_HintCardWeight", "2")};
    lookup.Build(TablesOf(rows));
    // Odds were already cached by the calls above, so a cap of 0.5 here proves that Build dropped
    // them.
    const auto configured = lookup.CardOdds();
    EXPECT_FLOAT_EQ(configured->Cap(), 0.5f);
    EXPECT_EQ(configured->HeroRequiresRare(), 2);
    EXPECT_FLOAT_EQ(configured->HintCardWeight(), 2.0f);
    EXPECT_FLOAT_EQ(configured->RareBase(), 0.22f);
}

}  // namespace
}  // namespace cb::catalog
