/*
 * Drives authored texts through the whole description pipeline and then tests its parts by
 * themselves. Battle blocks are kept or dropped before slots are evaluated; the remaining
 * $[val:...] slots take their numbers from behaviour JSON, and card and icon tokens become
 * coloured names and sprites. A slot's colour follows from the "$type" and field it was read from,
 * or from a comparison with base values. DescriptionCrossRef prepares the JSON beforehand by
 * copying a buff's data into the behaviour that applies it, which makes paths such as
 * execute0.b.damagePercent resolve.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "text/description/ColorRoles.h"
#include "text/description/DescriptionCrossRef.h"
#include "text/description/DescriptionPipeline.h"
#include "text/description/NounTokenResolver.h"

namespace cb::text {
namespace {

// Covers the outcomes a lookup can have: a plain name, a name containing markup, a known code with
// an empty name, and an unknown code. The last two end up the same, as the code in square
// brackets.
CardNameLookup Names() {
    return [](std::string_view code) -> std::optional<std::string> {
        if (code == "C1") return std::string("Fire");
        if (code == "C2") return std::string("불꽃");
        if (code == "Evil") return std::string("<color=#FF0000>Evil</color></link>");
        if (code == "Nameless") return std::string();
        return std::nullopt;
    };
}

// The factory keeps the pointer and parses when it is called, so the JSON text must outlive it;
// string literals do. Malformed JSON throws at that call, not here.
DescriptionPipeline::SlotsFactory FromJson(const char* json) {
    return [json](DescriptionSlots& slots) { slots = DescriptionSlots::parse(json); };
}

struct PipelineCase {
    const char* text;
    const char* slots;
    bool inBattle;
    const char* expected;
};

// Authored texts in both languages with the behaviour data of their object, to rich text.
TEST(DescriptionPipeline, ResolvesTextsOfBothLanguages) {
    const char* damage = R"({"execute": [{"$type": "CardBhApplyDamage", "damageValue": 6, "damageCount": 2}]})";
    // Array elements are addressed as execute0 and execute1. Both have a field named count, but
    // the class decides the colour: 5 gets the one for CardBhHeal and 1 the one for CardBhAddMana.
    const char* heal = R"({"execute": [{"$type": "CardBhHeal", "count": 5}, {"$type": "CardBhAddMana", "count": 1}]})";
    const char* buff = R"({"b": {"$type": "BuffBhDotDamage", "damagePercent": 30}})";
    // The texts hold a backslash followed by an n as two characters, and the expected results hold
    // a real line break in that place.
    const PipelineCase cases[] = {
        {"Deal $[val:execute0.damageValue] damage", damage, false, "Deal <color=#E59C40FF>6</color> damage"},
        {"적에게 $[val:execute0.damageValue]의 피해를 $[val:execute0.damageCount]회 줍니다.", damage, false,
         "적에게 <color=#E59C40FF>6</color>의 피해를 <color=#E59C40FF>2</color>회 줍니다."},
        {"Heal $[val:execute0.count] HP and gain $[val:execute1.count] mana.", heal, false,
         "Heal <color=#6ED662FF>5</color> HP and gain <color=#69EFF8FF>1</color> mana."},
        {"체력을 $[val:execute0.count] 회복하고 마나를 $[val:execute1.count] 얻습니다.", heal, false,
         "체력을 <color=#6ED662FF>5</color> 회복하고 마나를 <color=#69EFF8FF>1</color> 얻습니다."},
        {"$[battle]Now: $[/battle]+$[val:b.damagePercent]% per stack\\nApply $[buff:Poison] to $[card:C1].", buff, true,
         "Now: <color=#E59C40FF>+30%</color> per stack\nApply <sprite name=Common/TextSprite/Poison> to <color=#8ED2FFFF>Fire</color>."},
        {"$[battle]지금: $[/battle]중첩당 +$[val:b.damagePercent]%\\n$[card:C2]에 $[buff:Poison] 부여.", buff, false,
         "중첩당 <color=#E59C40FF>+30%</color>\n<color=#8ED2FFFF>불꽃</color>에 <sprite name=Common/TextSprite/Poison> 부여."},
        // A field without a role row is shown without colour.
        {"$[val:execute0.damageCount] hits", R"({"execute": [{"$type": "NoSuchClass", "damageCount": 3}]})", false, "3 hits"},
        // A real line break stays; a slot inside a dropped block is never evaluated.
        {"a\nb$[battle]$[val:execute0.damageValue]$[/battle]", damage, false, "a\nb"},
        {"", damage, true, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DescriptionPipeline::Resolve(c.text, FromJson(c.slots), Names(), c.inBattle), c.expected) << c.text;
    }
}

// With a base value of 5, a 6 takes the raised colour and a 4 the lowered one. An equal 5 falls
// back to the role colour of its class and field.
TEST(DescriptionPipeline, ColoursACardsValuesAgainstItsBaseValues) {
    const char* base = R"({"execute": [{"$type": "CardBhApplyDamage", "damageValue": 5}]})";
    const char* cases[][2] = {
        {R"({"execute": [{"$type": "CardBhApplyDamage", "damageValue": 6}]})", "Deal <color=#6ED662FF>6</color>"},
        {R"({"execute": [{"$type": "CardBhApplyDamage", "damageValue": 4}]})", "Deal <color=#D5616EFF>4</color>"},
        {R"({"execute": [{"$type": "CardBhApplyDamage", "damageValue": 5}]})", "Deal <color=#E59C40FF>5</color>"},
    };
    for (const auto& c : cases) {
        // The lowered colour comes before the raised one; swapped, the first two cases would trade
        // colours.
        EXPECT_EQ(DescriptionPipeline::Resolve("Deal $[val:execute0.damageValue]", FromJson(c[0]), Names(), true, FromJson(base),
                                               DescriptionPipeline::LoweredColor, DescriptionPipeline::RaisedColor),
                  c[1]);
    }
}

TEST(DescriptionPipeline, CallsTheSlotFactoriesOnlyWhenNeeded) {
    // The counters run on through the whole test, so each check depends on the calls made before
    // it.
    int slotCalls = 0;
    int baseCalls = 0;
    const DescriptionPipeline::SlotsFactory slots = [&](DescriptionSlots& s) {
        ++slotCalls;
        s = DescriptionSlots::parse(R"({"execute": [{"v": 2}]})");
    };
    // The base value 1 lies below the slot value 2, so a comparison that takes place always finds
    // a raised value.
    const DescriptionPipeline::SlotsFactory base = [&](DescriptionSlots& s) {
        ++baseCalls;
        s = DescriptionSlots::parse(R"({"execute": [{"v": 1}]})");
    };
    // Base data and both colours are given, yet the text has no value slot, so neither factory has
    // a reason to run.
    EXPECT_EQ(DescriptionPipeline::Resolve("no slots $[card:C1]", slots, Names(), false, base, "AA", "BB"),
              "no slots <color=#8ED2FFFF>Fire</color>");
    EXPECT_EQ(slotCalls, 0);
    EXPECT_EQ(baseCalls, 0);
    // The slot is only inside a block dropped outside battle.
    EXPECT_EQ(DescriptionPipeline::Resolve("$[battle]$[val:execute0.v]$[/battle]x", slots, Names(), false, base, "AA", "BB"), "x");
    EXPECT_EQ(slotCalls, 0);
    // No colours: the base factory is not called.
    EXPECT_EQ(DescriptionPipeline::Resolve("$[val:execute0.v]", slots, Names(), false, base, "", ""), "2");
    EXPECT_EQ(slotCalls, 1);
    EXPECT_EQ(baseCalls, 0);
    // One colour is enough to need the base. 2 is above 1, so the raised "BB" applies, and the
    // empty lowered colour does not matter.
    EXPECT_EQ(DescriptionPipeline::Resolve("$[val:execute0.v]", slots, Names(), false, base, "", "BB"), "<color=#BB>2</color>");
    EXPECT_EQ(baseCalls, 1);
    // Without a slot factory a slot resolves to nothing.
    EXPECT_EQ(DescriptionPipeline::Resolve("[$[val:execute0.v]]", {}, Names(), false), "[]");
}

TEST(NounTokenResolver, ReplacesCardNamesAndIcons) {
    // Without a lookup a card token still resolves, to its code in brackets. Icon tokens need no
    // lookup at all, since their code goes straight into the sprite path. A kind in other letter
    // case, an empty code or a kind that is not handled here leaves the token as it was written.
    struct Case {
        const char* text;
        bool withLookup;
        const char* expected;
    } cases[] = {
        {"Apply $[buff:Burn] and draw $[card:C1]", true, "Apply <sprite name=Common/TextSprite/Burn> and draw <color=#8ED2FFFF>Fire</color>"},
        {"$[card: C1 ]", true, "<color=#8ED2FFFF>Fire</color>"},
        {"$[card:X]", true, "[X]"},
        {"$[card:Nameless]", true, "[Nameless]"},
        {"$[card:C1] $[card:X]", false, "[C1] [X]"},
        {"$[relic:R1]$[item:I1]$[stat:Atk]$[currency:Gold]", false,
         "<sprite name=Common/TextSprite/R1><sprite name=Common/TextSprite/I1><sprite name=Common/TextSprite/Atk><sprite name=Common/TextSprite/Gold>"},
        {"$[Card:C1] $[card:] $[val:x] $[battle] $[spirit:S]", true, "$[Card:C1] $[card:] $[val:x] $[battle] $[spirit:S]"},
        // A name is text: it can neither open a colour nor close the tags around it.
        {"$[card:Evil]", true,
         "<color=#8ED2FFFF><noparse><</noparse>color=#FF0000>Evil<noparse><</noparse>/color><noparse><</noparse>/link></color>"},
    };
    for (const auto& c : cases) {
        // An empty CardNameLookup stands for having no lookup, which differs from a lookup that
        // does not know the code.
        EXPECT_EQ(NounTokenResolver::Resolve(c.text, c.withLookup ? Names() : CardNameLookup{}), c.expected) << c.text;
    }
}

TEST(NounTokenResolver, EnumeratesTokensAndColorizes) {
    const std::vector<NounToken> expected = {{"buff", "Burn"}, {"card", "C1"}, {"stat", "Atk"}};
    // Tokens come back in text order with the spaces around the code removed, so "card: C1 " gives
    // C1. A value slot is not a noun token and is left out.
    EXPECT_EQ(NounTokenResolver::EnumerateTokens("$[buff:Burn] x $[card: C1 ] $[val:a] $[stat:Atk]"), expected);
    EXPECT_TRUE(NounTokenResolver::EnumerateTokens("").empty());
    // The dollar sign is part of the token; brackets alone are plain text.
    EXPECT_TRUE(NounTokenResolver::EnumerateTokens("plain [card:C1]").empty());
    EXPECT_TRUE(NounTokenResolver::HasToken("x $[relic:R]"));
    EXPECT_FALSE(NounTokenResolver::HasToken("x $[val:R]"));
    EXPECT_FALSE(NounTokenResolver::HasToken(""));

    EXPECT_EQ(NounTokenResolver::Colorize("Fire", "#8ED2FFFF"), "<color=#8ED2FFFF>Fire</color>");
    // A text that is already wrapped in a colour keeps it, so tags are not nested.
    EXPECT_EQ(NounTokenResolver::Colorize("<color=#fff>Fire</color>", "#8ED2FFFF"), "<color=#fff>Fire</color>");
    // Empty text gives no empty pair of tags, and an empty colour leaves the text bare.
    EXPECT_EQ(NounTokenResolver::Colorize("", "#8ED2FFFF"), "");
    EXPECT_EQ(NounTokenResolver::Colorize("Fire", ""), "Fire");
}

TEST(ColorRoles, ShipsTheAuthoredTable) {
    const auto& map = ColorRoles::Map();
    // The two totals pin the shipped table: adding or removing a row, or moving one to or from the
    // Value role, means changing them here too.
    EXPECT_EQ(map.size(), 256u);
    size_t nonValue = 0;
    // The comparison adds 0 or 1 for each row.
    for (const auto& [key, role] : map) nonValue += role != TextColorRole::Value;
    EXPECT_EQ(nonValue, 21u);
    struct Case {
        const char* cls;
        const char* field;
        bool found;
        TextColorRole role;
    } cases[] = {
        {"CardBhHeal", "count", true, TextColorRole::Heal},
        {"CardBhHeal", "Count", false, TextColorRole::Value},
        {"CardBhHeal", "", false, TextColorRole::Value},
        {"", "count", false, TextColorRole::Value},
        {"CardBhAddMana", "count", true, TextColorRole::Mana},
        {"RelicsBhCardSurcharge", "amount", true, TextColorRole::Penalty},
        {"RelicsBhHpMax", "maxValue", true, TextColorRole::Heal},
        {"RelicsBhCardSwap", "usesPerTurn", true, TextColorRole::Value},
        {"RelicsBhDamageModifier", "usesPerBattle", false, TextColorRole::Value},
        {"CardBhApplyDamage", "damageValue", true, TextColorRole::Value},
    };
    for (const auto& c : cases) {
        // Starts at a role that no miss may return: a failed lookup has to set Value, and leaving
        // the variable untouched would show.
        TextColorRole role = TextColorRole::Penalty;
        EXPECT_EQ(ColorRoles::TryGet(c.cls, c.field, role), c.found) << c.cls << "|" << c.field;
        EXPECT_EQ(role, c.role) << c.cls << "|" << c.field;
    }
    // A row with the Value role has a colour, while a missing row gives none. The whole field path
    // is compared, so "hits.damageValue" does not find the row for damageValue.
    EXPECT_EQ(DescriptionPipeline::RoleHex("CardBhApplyDamage", "damageValue"), "E59C40FF");
    EXPECT_EQ(DescriptionPipeline::RoleHex("CardBhApplyDamage", "hits.damageValue"), std::nullopt);
    EXPECT_EQ(DescriptionPipeline::RoleHex("BuffBhHeal", "stackValue"), "6ED662FF");
    EXPECT_EQ(DescriptionPipeline::RoleHex("RelicsBhHpDecrease", "value"), "D5616EFF");
}

TEST(ColorRoles, RefusesMalformedTables) {
    // The root and each class entry must be objects, a role must be a known name and a field must
    // not be empty. A class may not contain "|", because class and field are joined with it: "A|B"
    // with "x" would read like "A" with "B|x".
    const char* bad[] = {
        "[1]", "{\"A\": 3}", "{\"A\": {\"x\": \"Bright\"}}", "{\"A\": {\"\": \"Heal\"}}", "{\"A|B\": {\"x\": \"Heal\"}}",
        "{\"A\": {\"x\": 1}}", "{oops",
    };
    for (const char* json : bad) {
        std::string error;
        // One bad entry empties the whole result and the reason goes to the error text, also for
        // text that is not JSON.
        EXPECT_TRUE(ColorRoles::Parse(json, error).empty()) << json;
        EXPECT_FALSE(error.empty()) << json;
    }
    std::string error;
    const auto table = ColorRoles::Parse(R"({"A": {"x": "Heal", "y": "Value"}})", error);
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(table.at("A|x"), TextColorRole::Heal);
}

TEST(DescriptionCrossRef, InjectsTheAppliedBuffsBehaviourAndThreshold) {
    auto slots = DescriptionSlots::parse(R"({
        "execute": [
            {"$type": "CardBhBuff", "buff": "Poison", "overrides": [
                {"key": "damagePercent", "value": 45}, {"key": "chargeThreshold", "value": 7},
                {"key": "", "value": 1}, {"key": "noValue"}]},
            {"$type": "CardBhBuff", "buff": "Unknown"},
            {"$type": "CardBhBuff", "buff": ""},
            {"$type": "CardBhShield", "buff": "Poison"},
            {"$type": "CardBhBuff", "buff": "Poison", "overrides": {"key": "damagePercent", "value": 1}}
        ],
        "nextTurn": {"$type": "CardBhBuff", "buff": "Poison"}
    })");
    // Counts the lookups. Two entries of the list with "Poison", the one with "Unknown" and
    // nextTurn make 4; the empty code and the CardBhShield entry are passed over without asking.
    int asked = 0;
    const DescriptionCrossRef::BuffLookup lookup = [&](std::string_view code) -> std::optional<DescriptionCrossRef::BuffRef> {
        ++asked;
        if (code != "Poison") return std::nullopt;
        return DescriptionCrossRef::BuffRef{DescriptionSlots::parse(R"({"$type": "BuffBhDotDamage", "damagePercent": 30})"), 3};
    };
    DescriptionCrossRef::InjectBuffCrossRefs(&slots, lookup);
    EXPECT_EQ(asked, 4);
    const auto& execute = slots["execute"];
    // The override 45 replaces the buff's own 30 in the copy. The threshold is written beside the
    // copy, where the override 7 wins over the 3 from the lookup.
    EXPECT_EQ(execute[0]["b"]["damagePercent"], 45);
    EXPECT_EQ(execute[0]["chargeThreshold"], 7);
    EXPECT_FALSE(execute[0]["b"].contains("noValue"));
    // An unknown buff leaves its behaviour unchanged, without an empty copy.
    EXPECT_FALSE(execute[1].contains("b"));
    EXPECT_FALSE(execute[2].contains("b"));
    EXPECT_FALSE(execute[3].contains("b"));
    // Overrides that are no list stop after the copy.
    EXPECT_EQ(execute[4]["b"]["damagePercent"], 30);
    // With no usable override, the threshold from the lookup stays.
    EXPECT_EQ(execute[4]["chargeThreshold"], 3);
    EXPECT_EQ(slots["nextTurn"]["b"]["$type"], "BuffBhDotDamage");

    // The copy is the buff's own numbers as the text shows them, coloured by the buff's roles.
    EXPECT_EQ(DescriptionPipeline::Resolve("$[val:execute0.b.damagePercent]% every $[val:execute0.chargeThreshold]",
                                           [&](DescriptionSlots& s) { s = slots; }, {}, false),
              "<color=#E59C40FF>45%</color> every 7");
    // A null document and an empty lookup are both accepted and have to return quietly.
    DescriptionCrossRef::InjectBuffCrossRefs(nullptr, lookup);
    DescriptionCrossRef::InjectBuffCrossRefs(&slots, {});
}

}  // namespace
}  // namespace cb::text
