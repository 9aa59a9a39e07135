// A buff's description resolved with its own behaviour: the numbers it shows are the ones its
// instance acts with (overrides included), in the colours of their roles.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "domain/buff/Buff.h"
#include "domain/buff/BuffBehaviorRegistration.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::domain {
namespace {

// Builds buffs from a row and a small table of texts. The buffs are given the address of the
// fixture's registry; they are locals of the test body, so they end before it.
class BuffDescription : public ::testing::Test {
protected:
    BuffDescription() { EXPECT_TRUE(RegisterBuffBehaviors(registry)); }

    Buff Make(const char* behavior, std::map<std::string, std::string> texts) const {
        tables::BuffRow row{};
        row.Id = 3;
        row.CodeName = "B";
        row.Description = "row text";
        row.Behavior = behavior;
        // The resolver owns the texts by move, because the buff keeps resolving after Make has
        // returned. A key that is not in the map gives the fallback, so a text under
        // "Buff.B.Description" (B is the row's code name) wins over "row text".
        TextResolver resolver = [texts = std::move(texts)](std::string_view key, std::string_view fallback) {
            const auto it = texts.find(std::string(key));
            return it == texts.end() ? std::string(fallback) : it->second;
        };
        ::cb::text::CardNameLookup names = [](std::string_view code) -> std::optional<std::string> {
            if (code == "Fire") return std::string("Fireball");
            return std::nullopt;
        };
        return Buff(row, std::move(resolver), &registry, names);
    }

    tables::BehaviorTypeRegistry registry;
};

TEST_F(BuffDescription, ShowsItsBehavioursNumbersInBothLanguages) {
    // A sign before a slot and a percent sign after it join the coloured number:
    // "+$[val:b.damagePercent]%" with 10 gives "+10%" inside one colour tag. A backslash followed
    // by n in the text becomes a real line break, and a $[battle] section is dropped whole here,
    // where there is no battle.
    struct Case {
        const char* behavior;
        const char* text;
        const char* expected;
    } cases[] = {
        {R"({"$type": "BuffBhHeal", "stackValue": 2})", "At turn end heals $[val:b.stackValue] HP per stack.",
         "At turn end heals <color=#6ED662FF>2</color> HP per stack."},
        {R"({"$type": "BuffBhHeal", "stackValue": 2})", "턴 종료 시 중첩당 HP를 $[val:b.stackValue] 회복합니다.",
         "턴 종료 시 중첩당 HP를 <color=#6ED662FF>2</color> 회복합니다."},
        {R"({"$type": "BuffBhDotDamage", "damagePercent": 10})", "Takes +$[val:b.damagePercent]% from $[card:Fire].\\nEnds.",
         "Takes <color=#E59C40FF>+10%</color> from <color=#8ED2FFFF>Fireball</color>.\nEnds."},
        {R"({"$type": "BuffBhDotDamage", "damagePercent": 10})", "중첩당 $[val:b.damagePercent]% 피해$[battle] (지금)$[/battle]",
         "중첩당 <color=#E59C40FF>10%</color> 피해"},
        // No behaviour: the slot shows nothing.
        {"", "Heals $[val:b.stackValue].", "Heals ."},
    };
    for (const auto& c : cases) {
        const Buff buff = Make(c.behavior, {{"Buff.B.Description", c.text}});
        EXPECT_EQ(buff.Description(), c.expected) << c.text;
        // DescriptionText gives the localized text with its slots still unfilled.
        EXPECT_EQ(buff.DescriptionText(), c.text);
    }
}

TEST_F(BuffDescription, AHeldCloneShowsItsOverrides) {
    const Buff buff = Make(R"({"$type": "BuffBhHeal", "stackValue": 2})", {{"Buff.B.Description", "Heals $[val:b.stackValue]."}});
    // The override names the field as the JSON does. It reaches only the clone, which shows 5,
    // while the template and a plain clone of it still show 2.
    const auto held = buff.CloneWith({BuffOverride("stackValue", 5)});
    EXPECT_EQ(held->Description(), "Heals <color=#6ED662FF>5</color>.");
    EXPECT_EQ(buff.Description(), "Heals <color=#6ED662FF>2</color>.") << "the template keeps its own numbers";
    EXPECT_EQ(buff.Clone()->Description(), "Heals <color=#6ED662FF>2</color>.");
}

}  // namespace
}  // namespace cb::domain
