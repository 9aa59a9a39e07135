/*
 * Tests battle blocks and value slots below the level of the pipeline. A slot body is a number, a
 * path into the slots document or a function call over such values, with an optional format after
 * a colon. ResolveAll replaces the slots within a text, and Resolve evaluates a single body; a
 * body without a usable number becomes an empty string in the first and nullopt in the second.
 * Colours come last, first from a comparison with base data and then from a role function that is
 * asked with class and field.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "text/description/DescriptionBlocks.h"
#include "text/description/DescriptionValueResolver.h"

namespace cb::text {
namespace {

// Callers keep the result in a local variable, because the resolver takes the document by pointer.
DescriptionSlots Slots(const char* json) { return DescriptionSlots::parse(json); }

struct BlockCase {
    const char* text;
    bool keep;
    const char* expected;
};

// Keeping a block removes just its two markers, and dropping it removes the content as well. An
// opener without a closer, or a closer without an opener, stays in the text as written.
TEST(DescriptionBlocks, KeepsOrDropsBattleBlocks) {
    const BlockCase cases[] = {
        {"$[battle]Deal 3.$[/battle] Gain 2.", true, "Deal 3. Gain 2."},
        {"$[battle]Deal 3.$[/battle] Gain 2.", false, " Gain 2."},
        {"A $[battle]B", true, "A $[battle]B"},
        {"A $[battle]B", false, "A $[battle]B"},
        // The first closer ends a block; a second opener after it starts a new one.
        {"x$[battle]a$[battle]b$[/battle]c$[/battle]y", false, "xc$[/battle]y"},
        {"x$[battle]a$[/battle]m$[battle]b$[/battle]y", false, "xmy"},
        {"x$[battle]a$[/battle]m$[battle]b$[/battle]y", true, "xamby"},
        {"no blocks", false, "no blocks"},
        {"$[battle]open only $[battle]in$[/battle]!", false, "!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DescriptionBlocks::ResolveBattleBlocks(c.text, c.keep), c.expected) << c.text << " keep=" << c.keep;
    }
}

struct ValueCase {
    const char* slots;
    const char* text;
    const char* expected;
};

// Slot bodies evaluated without colours.
TEST(DescriptionValueResolver, ResolvesSlotBodies) {
    // The list is reached through element names such as execute0. A path that starts at execute
    // itself finds nothing, so that sum is empty.
    const char* damage = R"({"execute": [{"$type": "CardBhApplyDamage", "damageValue": 6}]})";
    // Outside a function, [*] gives the first match, 2. In mul every match is a factor, so 2 * 3 *
    // 2 is 12, but a path without matches empties the result instead of leaving the 2. The sum
    // over "plain" skips the string: 4 + 1.5 + 9 is 14.5.
    const char* hits = R"({"execute": [{"hits": [{"damageValue": 2}, {"damageValue": 3}], "plain": [4, 1.5, "7", 9]}]})";
    // The "type" decides which field holds the number: count for Number, rangeCount for
    // RangeNumber, where a missing one counts as 0. HandCardsCount has no fixed number, so a sum
    // passes over it: 3 + 5 is 8. Strings and booleans are not numbers, even "12".
    const char* counts = R"({"execute": [{"n": {"type": "Number", "count": 3}, "r": {"type": "RangeNumber", "rangeCount": 5},
                              "h": {"type": "HandCardsCount", "count": 4}, "m": {"type": "RangeNumber"},
                              "rate": 0.125, "s": "12", "flag": true}]})";
    // Halves go to the even neighbour in round and int, so 2.5 gives 2 and 7.5 gives 8, while p1
    // takes -0.25 to -0.3. Division by zero, too few arguments and unknown functions give an empty
    // string. A slot that is never closed stays as text.
    const ValueCase cases[] = {
        {damage, "Deal $[val:execute0.damageValue] damage", "Deal 6 damage"},
        {damage, "+$[val:execute0.damageValue]%", "+6%"},
        {damage, "$[val:sum(execute[*].damageValue)]", ""},
        {hits, "$[val:sum(execute0.hits[*].damageValue)]", "5"},
        {hits, "$[val:max(execute0.hits[*].damageValue)]", "3"},
        {hits, "$[val:execute0.hits[*].damageValue]", "2"},
        {hits, "$[val:execute0.hits[1].damageValue]", "3"},
        {hits, "$[val:execute0.hits[2].damageValue]", ""},
        {hits, "$[val:sum(execute0.plain[*])]", "14.5"},
        {hits, "$[val:sum(execute0.plain)]", "14.5"},
        {hits, "$[val:mul(execute0.hits[*].damageValue, 2)]", "12"},
        {hits, "$[val:mul(execute0.missing[*].damageValue, 2)]", ""},
        {counts, "$[val:execute0.n]", "3"},
        {counts, "$[val:execute0.r]", "5"},
        {counts, "$[val:execute0.h]", ""},
        {counts, "$[val:execute0.m]", "0"},
        {counts, "$[val:execute0.s]", ""},
        {counts, "$[val:execute0.flag]", ""},
        {counts, "$[val:percent(execute0.rate):int]", "12"},
        {counts, "$[val:dec(execute0.n)]", "2"},
        {counts, "$[val:sum(execute0.n, execute0.r, execute0.h)]", "8"},
        {"{}", "$[val:div(6,4):p1]", "1.5"},
        {"{}", "$[val:div(-1,4):p1]", "-0.3"},
        {"{}", "$[val:div(1,3)]", "0.333333333333333"},
        {"{}", "$[val:div(1,0)]", ""},
        {"{}", "$[val:div(1)]", ""},
        {"{}", "$[val:round(2.5)] $[val:round(3.5)] $[val:round(-2.5)]", "2 4 -2"},
        {"{}", "$[val:mul(2.5, 1):int] $[val:mul(7.5, 1):int]", "2 8"},
        {"{}", "$[val:sum()]|$[val:max()]", "|"},
        {"{}", "$[val:unknown(1)]", ""},
        {"{}", "$[val:nosuchslot.x]", ""},
        {"{}", "$[val:x", "$[val:x"},
        {"{}", "a $[val:1.25] b", "a 1.25 b"},
        {"{}", "$[val: 7 : ignored : int ]", "7"},
        {"{}", "$[val:-3]", "-3"},
    };
    for (const auto& c : cases) {
        const auto slots = Slots(c.slots);
        EXPECT_EQ(DescriptionValueResolver::ResolveAll(c.text, &slots), c.expected) << c.text;
    }
}

TEST(DescriptionValueResolver, IndexesArraysPerElementObjectsByNameAndKeysOnce) {
    // An object can be reached by its slot name and also by its "key", so second leads to the same
    // 2 as execute2. Elements keep their position: the 5 uses up index 1 although it gets no
    // entry.
    const auto slots = Slots(R"({
        "execute": [{"v": 1}, 5, {"v": 2, "key": "second"}],
        "execute1": {"v": 9},
        "single": {"v": 3, "key": "execute0"},
        "other": {"v": 4, "key": "single"}
    })");
    // The array's 5 is no object, so "execute1" is free for the slot of that name; the keys
    // "execute0" and "single" were taken before, so neither moves.
    EXPECT_EQ(DescriptionValueResolver::ResolveAll("$[val:execute0.v] $[val:execute2.v] $[val:execute1.v] "
                                                   "$[val:second.v] $[val:single.v] $[val:other.v]",
                                                   &slots),
              "1 2 9 2 3 4");
}

TEST(DescriptionValueResolver, FormatsNumbers) {
    // int rounds halves to even and p1 rounds them away from zero. An unknown format acts like
    // none. Plain output hides the binary remainder of 0.1 + 0.2, writes large values without an
    // exponent and drops the sign of a negative zero.
    struct Case {
        double value;
        const char* format;
        const char* expected;
    } cases[] = {
        {6, "", "6"},        {6.0, "int", "6"},    {2.5, "int", "2"},     {3.5, "int", "4"},
        {-2.5, "int", "-2"}, {0.5, "int", "0"},    {1.25, "p1", "1.3"},   {0.04, "p1", "0.0"},
        {-0.25, "p1", "-0.3"}, {12.5, "x", "12.5"}, {1e20, "", "100000000000000000000"},
        {0.1 + 0.2, "", "0.3"}, {-0.0, "", "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(DescriptionValueResolver::FmtNum(c.value, c.format), c.expected) << c.value;
}

TEST(DescriptionValueResolver, ParsesPaths) {
    using Seg = DescriptionValueResolver::Seg;
    // The empty part between the two dots is dropped. An index too large for its type becomes -1
    // instead of wrapping round to some valid element, and brackets holding neither a number nor a
    // star remain part of the name.
    const auto segs = DescriptionValueResolver::ParsePath("a..hits[2].x[*].y[99999999999].z[q]");
    const std::vector<Seg> expected = {
        {"a", std::nullopt, false}, {"hits", 2, false}, {"x", std::nullopt, true},
        {"y", -1, false},           {"z[q]", std::nullopt, false},
    };
    EXPECT_EQ(segs, expected);
}

TEST(DescriptionValueResolver, RefusesExpressionsNestedTooDeeply) {
    // 200 nested calls have to be refused with nullopt rather than use up the call stack, while
    // three levels still work. No path occurs in either expression, so a null document will do.
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "sum(";
    deep += "1";
    for (int i = 0; i < 200; ++i) deep += ")";
    EXPECT_EQ(DescriptionValueResolver::Resolve(deep, nullptr), std::nullopt);
    EXPECT_EQ(DescriptionValueResolver::Resolve("sum(sum(sum(1)))", nullptr), "1");
}

TEST(DescriptionValueResolver, ColoursByBaseComparisonThenByRole) {
    const auto slots = Slots(R"({"execute": [{"$type": "CardBhApplyDamage", "damageValue": 6, "hits": [{"damageValue": 1}]},
                                            {"$type": "CardBhApplyDamage", "damageValue": 4},
                                            {"$type": "CardBhApplyDamage", "damageValue": 5}]})");
    // The base holds 5 throughout, so the slots' 6 is raised, 4 is lowered and 5 is equal.
    const auto base = Slots(R"({"execute": [{"$type": "CardBhApplyDamage", "damageValue": 5},
                                           {"$type": "CardBhApplyDamage", "damageValue": 5},
                                           {"$type": "CardBhApplyDamage", "damageValue": 5}]})");
    // Records what the role function was asked, so the checks can see the class and field the
    // resolver derived and not just the resulting text.
    std::vector<std::pair<std::string, std::string>> asked;
    const RoleColorFunction roles = [&](std::string_view cls, std::string_view field) -> std::optional<std::string> {
        asked.emplace_back(cls, field);
        if (field == "damageValue") return std::string("E59C40FF");
        return std::nullopt;
    };
    const std::string text = "$[val:execute0.damageValue] $[val:execute1.damageValue] $[val:execute2.damageValue]";
    EXPECT_EQ(DescriptionValueResolver::ResolveAll(text, &slots, &base, "D5616EFF", "6ED662FF", roles),
              "<color=#6ED662FF>6</color> <color=#D5616EFF>4</color> <color=#E59C40FF>5</color>");
    // Without colours there is no base comparison: every value takes its role colour.
    EXPECT_EQ(DescriptionValueResolver::ResolveAll(text, &slots, &base, "", "", roles),
              "<color=#E59C40FF>6</color> <color=#E59C40FF>4</color> <color=#E59C40FF>5</color>");
    // The sign before a coloured value and a percent sign after it move inside the colour.
    EXPECT_EQ(DescriptionValueResolver::ResolveAll("+$[val:execute0.damageValue]% -$[val:execute1.damageValue]%", &slots,
                                                   nullptr, "", roles),
              "<color=#E59C40FF>+6%</color> <color=#E59C40FF>-4%</color>");
    // A field path below the class that has no role: no colour.
    asked.clear();
    // The class comes from execute0, the nearest object with a "$type". The field is the path
    // below it without the index, hits.damageValue, for which the role function returns nothing.
    EXPECT_EQ(DescriptionValueResolver::ResolveAll("$[val:sum(execute0.hits[*].damageValue)]", &slots, nullptr, "", roles), "1");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(std::string("CardBhApplyDamage"), std::string("hits.damageValue")));
    // The deepest object with a "$type" decides the class; a number has no class at all.
    const auto nested = Slots(R"({"execute": [{"$type": "CardBhBuff", "b": {"$type": "BuffBhHeal", "stackValue": 4}}]})");
    // Earlier questions would otherwise be counted too. Of the two slots below just the first asks
    // for a role.
    asked.clear();
    EXPECT_EQ(DescriptionValueResolver::ResolveAll("$[val:execute0.b.stackValue] $[val:3]", &nested, nullptr, "", roles), "4 3");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(std::string("BuffBhHeal"), std::string("stackValue")));
}

}  // namespace
}  // namespace cb::text
