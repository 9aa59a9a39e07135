/*
 * Pins how the text of a table cell is read against a token grammar. The first tests hold the
 * grammar table still: ids, order of variants, field kinds and defaults. The next ones send cells
 * through TokenParse::Match, which takes off brackets, splits at commas and picks a variant, and
 * then read the match by field name. The number accessors fall back on defaults instead of
 * failing, so TryInt and IsValid, which do tell a bad number, have tests of their own. The
 * trimming, splitting and enum name helpers come last.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "text/tokens/ObtainTokenGrammar.h"
#include "text/tokens/TokenParse.h"
#include "text/tokens/CardCategory.h"
#include "text/tokens/Grade.h"
#include "text/tokens/TokenText.h"

namespace cb::text {
namespace {

using G = ObtainTokenGrammar;

// Compares whole vectors, so adding, renaming or moving a grammar in All() fails here until this
// list changes too. The ids stand in alphabetical order.
TEST(ObtainTokenGrammar, HoldsTheSeventeenGrammarsByIdInOrder) {
    const std::vector<std::string> expected{
        "abilityMeta", "alramTrigger", "buddyCard", "buddyTier",     "cost",      "dungeonClear",
        "dungeonRewardIcons", "encyReward", "gachaPool", "gachaPrice", "gradeAttribute", "pity",
        "randomPool",  "reward",       "rollReward", "shopProdPrice", "vector2"};
    std::vector<std::string> ids;
    for (const auto* grammar : G::All()) ids.push_back(grammar->Id());
    EXPECT_EQ(ids, expected);
    // Compares addresses, not contents. The case tables below keep pointers to grammars, so the
    // accessor has to hand out the same object at each call.
    EXPECT_EQ(&G::Reward(), &G::Reward()) << "built once";
}

// A grammar either has a discriminator, and then each of its variants has a tag, or it has none,
// and then no variant may carry one. Reward is of the first kind, BuddyCard of the second.
TEST(ObtainTokenGrammar, TaggedVariantsStartWithTheirConstDiscriminatorField) {
    for (const auto* grammar : G::All()) {
        SCOPED_TRACE(grammar->Id());
        // Without this check a grammar with no variants would pass, because the loop below would
        // not run for it.
        ASSERT_FALSE(grammar->Variants().empty());
        for (const auto& variant : grammar->Variants()) {
            if (!grammar->Discriminator()) {
                EXPECT_FALSE(variant.Tag().has_value());
                continue;
            }
            ASSERT_TRUE(variant.Tag().has_value());
            const auto& first = variant.Fields().front();
            EXPECT_EQ(first.Kind(), TokenFieldKind::Const);
            EXPECT_EQ(first.Name(), *grammar->Discriminator());
            // The word that picks the variant is also the text of its first field: the cell
            // "AdRemove" gives the tag AdRemove and Type = "AdRemove".
            EXPECT_EQ(first.ConstValue(), variant.Tag());
            // Optional fields only ever stand after the required ones.
            bool seenOptional = false;
            for (const auto& field : variant.Fields()) {
                if (field.Optional()) seenOptional = true;
                // Parts go to fields by position and a cell may stop early, so only a tail of
                // fields can be left out. In an order of required, optional, required, the flag is
                // already set at the third field and the check fails.
                EXPECT_FALSE(seenOptional && !field.Optional()) << field.Name();
            }
        }
    }
}

// The fixed indexes pin the order of the variants as well as their content. A variant inserted
// ahead of one of them shows up here as a wrong tag or field.
TEST(ObtainTokenGrammar, FieldDefinitionsFollowTheTable) {
    const auto& card = G::Reward().Variants()[2];
    ASSERT_EQ(card.Tag(), "Card");
    // Has to be an ASSERT, since the lines below index up to [2] and would read past the end of a
    // shorter list.
    ASSERT_EQ(card.Fields().size(), 3u);
    EXPECT_EQ(card.Fields()[1].Kind(), TokenFieldKind::Ref);
    EXPECT_EQ(card.Fields()[1].RefSheet(), "Card");
    EXPECT_TRUE(card.Fields()[2].Optional());
    EXPECT_EQ(card.Fields()[2].DefaultInt(), 1);
    // The constant Type field counts as required: Type and Code make 2, and the optional Count is
    // left out.
    EXPECT_EQ(card.RequiredCount(), 2);

    EXPECT_EQ(G::Pity().Discriminator(), "Kind");
    const auto& cardPity = G::Pity().Variants()[1];
    EXPECT_EQ(cardPity.Field("Target")->EnumName(), "CardCategory");
    EXPECT_EQ(G::GradeAttribute().Variants()[0].RequiredCount(), 5);
    EXPECT_FALSE(G::BuddyCard().Discriminator().has_value());
    // With no constant in front, the card code itself is the first field, so the single part "C7"
    // is enough for a match.
    EXPECT_EQ(G::BuddyCard().Variants()[0].RequiredCount(), 1);
    EXPECT_EQ(G::Vector2().Variants()[0].Field("X")->Kind(), TokenFieldKind::Float);
    EXPECT_EQ(G::ShopProdPrice().Variants()[0].Field("DisplayText")->Kind(), TokenFieldKind::String);
    EXPECT_EQ(G::AbilityMeta().Variants()[5].Fields().size(), 1u) << "AdRemove has no fields";
    EXPECT_EQ(G::AlramTrigger().Variants().size(), 10u);
    for (const auto* grammar : G::All()) {
        for (const auto& variant : grammar->Variants()) {
            for (const auto& field : variant.Fields()) {
                // No grammar uses the Icon kind, and no field sets a float default other than 0,
                // the value Float gives for a part it can't read.
                EXPECT_NE(field.Kind(), TokenFieldKind::Icon);
                EXPECT_EQ(field.DefaultFloat(), 0.0f);
            }
        }
    }
}

TEST(TokenFieldKind, NameTableRoundTrips) {
    // The bound is written out, so a kind numbered 7 or higher is not reached until it is raised.
    for (int32_t v = 0; v <= 6; ++v) {
        const auto kind = static_cast<TokenFieldKind>(v);
        EXPECT_EQ(TokenFieldKindFromName(ToString(kind)), kind);
    }
    EXPECT_EQ(ToString(TokenFieldKind::Float), "Float");
    EXPECT_FALSE(TokenFieldKindFromName("float").has_value());
}

// One cell, the variant it has to pick and the field texts to look up. Texts may name just some of
// the fields, as the test checks no others.
struct MatchCase {
    const TokenGrammarDef* Grammar;
    std::string Cell;
    std::optional<std::string> Tag;  // none: no match expected
    // The inner optional keeps two cases apart: none means the cell ended before this field, an
    // empty string means the part was there but blank.
    std::map<std::string, std::optional<std::string>> Texts;
};

class TokenParseMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(TokenParseMatch, GivesTheVariantAndTrimmedFieldTexts) {
    const auto& c = GetParam();
    const auto match = TokenParse::Match(c.Grammar, c.Cell);
    if (!c.Tag) {
        EXPECT_FALSE(match.has_value());
        return;
    }
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->Variant().Tag().value_or("<untagged>"), *c.Tag);
    for (const auto& [name, text] : c.Texts) {
        // Text has three answers: a null pointer for a name the variant lacks, an empty optional
        // for a part left out, and a text. The null check must be an ASSERT because the next line
        // dereferences the pointer.
        const auto* stored = match->Text(name);
        ASSERT_NE(stored, nullptr) << name;
        EXPECT_EQ(*stored, text) << name;
    }
}

using Texts = std::map<std::string, std::optional<std::string>>;
// Converts to either optional in a case, the missing tag or the missing text.
const auto none = std::nullopt;

// "Currency,Coin" has the 2 required parts and matches with no Amount, while "Currency" alone is
// too short. Parts beyond the last field are dropped, so "10,99,extra" leaves Amount at "10". The
// double brackets lose one pair only, which makes the first part "[Currency", and that is no tag.
// In "Currency,,5" the blank part stays as Code, so 5 does not slide into its place. Number texts
// are not examined here: "abc" is stored as it stands.
INSTANTIATE_TEST_SUITE_P(
    Cells, TokenParseMatch,
    ::testing::Values(
        MatchCase{&G::Reward(), "[Currency,Coin,100]", "Currency", Texts{{"Type", "Currency"}, {"Code", "Coin"}, {"Amount", "100"}}},
        MatchCase{&G::Reward(), "Currency,Coin,100", "Currency", Texts{{"Code", "Coin"}, {"Amount", "100"}}},
        MatchCase{&G::Reward(), "  [ Currency , Coin , 100 ]  ", "Currency", Texts{{"Code", "Coin"}, {"Amount", "100"}}},
        // Korean input methods type the ideographic space; it trims like any other.
        MatchCase{&G::Reward(), "\xE3\x80\x80" "Currency,\xC2\xA0" "Coin,100\xE3\x80\x80", "Currency", Texts{{"Code", "Coin"}}},
        MatchCase{&G::Reward(), "[[Currency,Coin,100]]", none, {}},
        MatchCase{&G::Reward(), "Currency,Coin", "Currency", Texts{{"Code", "Coin"}, {"Amount", none}}},
        MatchCase{&G::Reward(), "currency,Coin,5", none, {}},
        MatchCase{&G::Reward(), "Currency,Coin,abc", "Currency", Texts{{"Amount", "abc"}}},
        MatchCase{&G::Reward(), "Currency,Coin,10,99,extra", "Currency", Texts{{"Amount", "10"}}},
        MatchCase{&G::Reward(), "Currency,,5", "Currency", Texts{{"Code", ""}, {"Amount", "5"}}},
        MatchCase{&G::Reward(), "Currency", none, {}},
        MatchCase{&G::Reward(), "Equip,E1", none, {}},
        MatchCase{&G::Reward(), "", none, {}},
        MatchCase{&G::Reward(), "   ", none, {}},
        MatchCase{&G::Reward(), "[]", none, {}},
        MatchCase{&G::GradeAttribute(), "Stat,S,1", none, {}},
        MatchCase{&G::GradeAttribute(), "Relic,S,1,R9", "Relic", Texts{{"Grade", "S"}, {"GradeLevel", "1"}, {"RelicCode", "R9"}}},
        MatchCase{&G::BuddyCard(), "C7", "<untagged>", Texts{{"CardCode", "C7"}, {"Tier", none}, {"StartCount", none}}},
        MatchCase{&G::BuddyCard(), "[C7,2,3]", "<untagged>", Texts{{"CardCode", "C7"}, {"Tier", "2"}, {"StartCount", "3"}}},
        // An untagged grammar takes even an empty first part; the readers refuse the empty code.
        MatchCase{&G::BuddyCard(), "[]", "<untagged>", Texts{{"CardCode", ""}}},
        MatchCase{&G::AbilityMeta(), "AdRemove", "AdRemove", Texts{{"Type", "AdRemove"}}},
        MatchCase{&G::Pity(), "Card,P1,10,Rare", "Card", Texts{{"Kind", "Card"}, {"PityId", "P1"}, {"PityAt", "10"}, {"Target", "Rare"}}},
        MatchCase{&G::Vector2(), "1.5,-2", "<untagged>", Texts{{"X", "1.5"}, {"Y", "-2"}}},
        MatchCase{&G::Vector2(), "1.5", none, {}}));

// A null grammar and a grammar without variants both end in no match, not in a crash.
TEST(TokenParse, MissingGrammarGivesNoMatch) {
    EXPECT_FALSE(TokenParse::Match(nullptr, "Currency,Coin,1").has_value());
    EXPECT_FALSE(TokenParse::IsValid(nullptr, "Currency,Coin,1"));
    const TokenGrammarDef empty("empty", std::nullopt, {});
    EXPECT_FALSE(TokenParse::Match(empty, "x").has_value());
}

// The outer spaces go before the brackets do, and nothing is trimmed afterwards, so "[ a ]" keeps
// its inner spaces. Match still gives trimmed texts, because it trims the separate parts.
TEST(TokenParse, StripRemovesOneBracketEachSideIndependently) {
    EXPECT_EQ(TokenParse::Strip("  [a,b]  "), "a,b");
    EXPECT_EQ(TokenParse::Strip("[a,b"), "a,b");
    EXPECT_EQ(TokenParse::Strip("a,b]"), "a,b");
    EXPECT_EQ(TokenParse::Strip("[[a]]"), "[a]");
    EXPECT_EQ(TokenParse::Strip("[ a ]"), " a ");
    // Once the opening bracket is off nothing is left, so the look at the last character has to
    // cope with an empty text.
    EXPECT_EQ(TokenParse::Strip("["), "");
}

struct AccessorCase {
    const TokenGrammarDef* Grammar;
    std::string Cell;
    std::string Field;
    int32_t Int;
};

// Int has no way to report a failure. A part that is missing or is no whole number gives the
// field's default, 1 for Count, and a name outside the variant gives 0.
TEST(TokenMatch, IntReadsTheTextOrTheFieldsDefault) {
    // 2147483647 is the largest int32_t. One more neither wraps nor clamps but gives the default
    // 1, while -2147483648 still fits. That value is written as a subtraction because the literal
    // 2147483648 is too large for an int.
    const AccessorCase cases[] = {
        {&G::Reward(), "Currency,Coin,100", "Amount", 100},
        {&G::Reward(), "Currency,Coin", "Amount", 0},
        {&G::Reward(), "Card,C1", "Count", 1},
        {&G::Reward(), "Card,C1,abc", "Count", 1},  // not a number: the default, silently
        {&G::Reward(), "Card,C1,+7", "Count", 7},
        {&G::Reward(), "Card,C1,-7", "Count", -7},
        {&G::Reward(), "Card,C1,2147483647", "Count", 2147483647},
        {&G::Reward(), "Card,C1,2147483648", "Count", 1},
        {&G::Reward(), "Card,C1,-2147483648", "Count", -2147483647 - 1},
        {&G::Reward(), "Card,C1,1.5", "Count", 1},
        {&G::Reward(), "Card,C1,1 000", "Count", 1},
        {&G::Reward(), "Buddy,B1", "Amount", 1},
        {&G::Reward(), "Card,C1,5", "Amount", 0},  // no such field in the variant
        {&G::Reward(), "Card,C1,5", "Code", 0},    // a text field without a number
        {&G::AlramTrigger(), "ContentOpen,Shop", "Attempts", 0},
    };
    for (const auto& c : cases) {
        // The cell alone would not tell which case failed, since "Card,C1,5" is read for two
        // different fields.
        SCOPED_TRACE(c.Cell + " / " + c.Field);
        const auto match = TokenParse::Match(*c.Grammar, c.Cell);
        ASSERT_TRUE(match.has_value());
        EXPECT_EQ(match->Int(c.Field), c.Int);
    }
}

// Str gives an empty text where Text gives null, so only Text can tell a field the variant lacks
// from a blank one.
TEST(TokenMatch, StrOfAFieldOutsideTheVariantIsEmpty) {
    const auto match = TokenParse::Match(G::Reward(), "Card,C1,2");
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->Str("Grade"), "");
    EXPECT_EQ(match->Str("Code"), "C1");
    EXPECT_EQ(match->Text("Grade"), nullptr);
}

TEST(TokenMatch, FloatIsInvariantAndRefusesNonDecimalForms) {
    struct Case {
        std::string Cell;
        float X;
        float Y;
    };
    // The comma parts fields and is never a decimal sign: "1,5" is X = 1 and Y = 5. A part has to
    // be a number to its very end, so "1.5f" and "1e" give 0, not 1.5 or 1. "1e999" is out of
    // range and gives 0 as well; its cell has three parts, and the last is dropped.
    const Case cases[] = {
        {"1.5,-2", 1.5f, -2.0f},      {"1,5", 1.0f, 5.0f},           {"+.5,5.", 0.5f, 5.0f},
        {"1e2,-1.25E-1", 100.0f, -0.125f}, {"nan,inf", 0.0f, 0.0f},   {"0x10,1e", 0.0f, 0.0f},
        {"1e999,1,5", 0.0f, 1.0f},    {"1.5f,-", 0.0f, 0.0f},       {" 3 , 4 ", 3.0f, 4.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Cell);
        const auto match = TokenParse::Match(G::Vector2(), c.Cell);
        ASSERT_TRUE(match.has_value());
        // Exact comparison works here because binary floats hold each of the expected values, such
        // as 0.5 and -0.125, without rounding.
        EXPECT_EQ(match->Float("X"), c.X);
        EXPECT_EQ(match->Float("Y"), c.Y);
    }
}

// A part left out and a part left blank both give the default 1, while a text that is no number
// gives nullopt. Int hides that difference: it answers 1 for a bad Count too.
TEST(TokenMatch, TryIntTellsAMissingNumberFromABadOne) {
    const auto shortCell = TokenParse::Match(G::Reward(), "Card,C1");
    const auto emptyCell = TokenParse::Match(G::Reward(), "Card,C1,");
    const auto badCell = TokenParse::Match(G::Reward(), "Card,C1,x");
    ASSERT_TRUE(shortCell && emptyCell && badCell);
    EXPECT_EQ(shortCell->TryInt("Count"), 1);
    EXPECT_EQ(emptyCell->TryInt("Count"), 1);
    EXPECT_EQ(badCell->TryInt("Count"), std::nullopt);
    EXPECT_EQ(badCell->TryInt("Nope"), std::nullopt);
}

// A cell is valid if it matches a variant and its required number parts can be read. A blank
// required number fails, as in "DailyCharge,Coin,", though TryInt gives the default for a blank
// optional one. "Coin,1e2" fails because Cost wants a whole number.
TEST(TokenParse, IsValidChecksRequiredNumbersOnly) {
    struct Case {
        const TokenGrammarDef* Grammar;
        std::string Cell;
        bool Valid;
    };
    const Case cases[] = {
        {&G::Reward(), "Currency,Coin,abc", true},  // Amount is optional there
        {&G::AbilityMeta(), "DailyCharge,Coin,abc", false},
        {&G::AbilityMeta(), "DailyCharge,Coin,3", true},
        {&G::AbilityMeta(), "DailyCharge,Coin,", false},
        {&G::AbilityMeta(), "ScoutFastUnlimited", true},
        {&G::Vector2(), "1.5,-2", true},
        {&G::Vector2(), "1.5,abc", false},
        {&G::Vector2(), "1.5", false},
        {&G::GradeAttribute(), "Stat,Q,2,Atk,10", true},  // enumeration texts are not examined
        {&G::GradeAttribute(), "Stat,A,two,Atk,10", false},
        {&G::Cost(), "Coin,100", true},
        {&G::Cost(), "Coin,1e2", false},
        {&G::Reward(), "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Cell);
        EXPECT_EQ(TokenParse::IsValid(*c.Grammar, c.Cell), c.Valid);
    }
}

TEST(TokenText, TrimKeepsInvalidBytesAndInnerSpaces) {
    EXPECT_EQ(TokenText::Trim(" a b "), "a b");
    EXPECT_EQ(TokenText::Trim("\xff "), "\xff");
    EXPECT_EQ(TokenText::Trim("\xE3\x80"), "\xE3\x80");  // cut-off sequence stays
    // The literal is cut in two because a hex escape takes in all hex digits that follow, and "a"
    // is one. The match cases above split theirs before "Currency" and "Coin" for the same reason.
    EXPECT_EQ(TokenText::Trim("\xE2\x80\x8B" "a"), "\xE2\x80\x8B" "a");  // zero-width space is no white space
    EXPECT_TRUE(TokenText::IsBlank("\t\r\n\xE3\x80\x80"));
    // The number of parts is the number of separators plus one, even for an empty text. That
    // single empty part is how "[]" can match an untagged grammar.
    EXPECT_EQ(TokenText::Split("a,,b", ',').size(), 3u);
    EXPECT_EQ(TokenText::Split("", ',').size(), 1u);
}

}  // namespace
}  // namespace cb::text

namespace cb::text {
namespace {

// The second argument turns on matching without regard to case. Nothing is trimmed, so " S" is
// refused and the caller has to trim first.
TEST(EnumNames, GradeAndCategoryNamesReadExactlyOrIgnoringCaseButNeverAsNumbers) {
    EXPECT_EQ(GradeFromName("SS"), Grade::SS);
    EXPECT_EQ(GradeFromName("ss"), std::nullopt);
    EXPECT_EQ(GradeFromName("sS", true), Grade::SS);
    EXPECT_EQ(GradeFromName("3", true), std::nullopt);
    EXPECT_EQ(GradeFromName(" S", true), std::nullopt);
    EXPECT_EQ(CardCategoryFromName("hero", true), CardCategory::Hero);
    // A value without a name gives an empty text.
    EXPECT_EQ(ToString(static_cast<Grade>(6)), "");
    EXPECT_EQ(ToString(CardCategory::Event), "Event");
}

}  // namespace
}  // namespace cb::text
