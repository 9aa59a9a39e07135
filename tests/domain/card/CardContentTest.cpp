// The shipped sample cards' descriptions in both languages: every value slot an authored text
// holds resolves to a number out of battle (dynamic counts aside) and no markup is left over.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "CardTestClasses.h"
#include "domain/buff/Buff.h"
#include "domain/buff/BuffBehaviorRegistration.h"
#include "support/SourceTree.h"

namespace cb::domain {
namespace {

using namespace cb::domain::testing;
using Json = nlohmann::json;

// The path is relative to the content folder of the source tree. A file that cannot be opened
// leaves the parser with no input, so it throws and the test fails instead of running on empty
// tables.
Json ReadContent(const std::string& relative) {
    std::ifstream in(cb::testsupport::SourceDir() + "/content/" + relative);
    return Json::parse(in);
}

// A behaviour cell as the content builder stores it: the JSON value's text.
std::string Cell(const Json& row, const char* column) {
    // A row without the column gives an empty string. A column that is present is written back as
    // JSON text, so a string cell would keep its quotes.
    const auto it = row.find(column);
    return it == row.end() ? std::string() : it->dump();
}

size_t Count(const std::string& text, std::string_view what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(CardContent, EveryShippedDescriptionResolvesInBothLanguages) {
    // The buffs below are built from their behaviour text through this registry, so the classes
    // have to be registered first. The static makes it happen once, however often the body runs.
    static const bool registered = RegisterBuffBehaviors(TestRegistry());
    (void)registered;
    std::map<std::string, std::shared_ptr<const Buff>, std::less<>> buffs;
    for (const auto& row : ReadContent("tables/Buff.json")) {
        tables::BuffRow buff{};
        buff.CodeName = row.at("CodeName").get<std::string>();
        buff.Behavior = Cell(row, "Behavior");
        buff.ChargeThreshold = row.value("ChargeThreshold", 0);
        // Keyed by code name: if two rows shared one, the later row would replace the earlier.
        buffs[buff.CodeName] = std::make_shared<const Buff>(buff, TextResolver{}, &TestRegistry());
    }
    std::map<std::string, std::vector<tables::Card_AbilityRow>> abilities;
    for (const auto& row : ReadContent("tables/Card_Ability.json")) {
        tables::Card_AbilityRow ability{};
        ability.Id = row.at("Id").get<int32_t>();
        ability.CardCode = row.at("CardCode").get<std::string>();
        ability.Level = row.value("Level", 0);
        ability.Description = row.value("Description", "");
        ability.ExecuteBehaviors = Cell(row, "ExecuteBehaviors");
        ability.NextTurnBehaviors = Cell(row, "NextTurnBehaviors");
        ability.Keywords = Cell(row, "Keywords");
        // One card code gathers a row for each of its levels, and the whole group goes to
        // CardAbility::Select below.
        abilities[ability.CardCode].push_back(ability);
    }
    // With no abilities the loops below would check nothing and the test would pass, so an empty
    // table has to stop it here.
    ASSERT_FALSE(abilities.empty());
    std::map<std::string, std::string, std::less<>> korean, english;
    const Json languageTable = ReadContent("text/language.json");
    for (const auto& row : languageTable.at("LocalizationTable")) {
        korean[row.at("Key").get<std::string>()] = row.value("ko-KR", "");
        english[row.at("Key").get<std::string>()] = row.value("en-US", "");
    }
    CardTableLinks links;
    // The lambda refers to the local map, which is declared earlier and so outlives the links and
    // the cards made with them.
    links.BuffTemplates = [&](std::string_view code) -> std::shared_ptr<const Buff> {
        const auto it = buffs.find(code);
        return it == buffs.end() ? nullptr : it->second;
    };
    for (const auto* language : {&korean, &english}) {
        const TextResolver texts = [language](std::string_view key, std::string_view fallback) {
            const auto it = language->find(key);
            return it == language->end() ? std::string(fallback) : it->second;
        };
        for (const auto& [code, rows] : abilities) {
            const Card card(CardRowOf(code), CardAbility::Select(code, rows), texts, &TestRegistry(), links);
            // The highest level is included: a MaxEnhance of 1 checks levels 0 and 1.
            for (int32_t level = 0; level <= card.MaxEnhance(); ++level) {
                const std::string authored = card.DescriptionTextAt(level);
                const std::string shown = card.GetDescription(level);
                // An empty text ends the whole test, while the checks after it report and go on to
                // the next level.
                ASSERT_FALSE(authored.empty()) << code << " " << level;
                EXPECT_EQ(authored.find('{'), std::string::npos) << "an old placeholder: " << authored;
                EXPECT_EQ(shown.find("$["), std::string::npos) << code << " " << level << ": " << shown;
                // Each value slot outside battle blocks shows a coloured number.
                const std::string outside = authored.substr(0, authored.find("$[battle]"));
                // With one $[val:] and one $[card:] slot before the first battle block, two colour
                // tags are expected. Without a block, find gives npos and substr keeps the whole
                // text. A slot that resolves to nothing adds no tag, so the two sides differ.
                EXPECT_EQ(Count(shown, "<color=#"), Count(outside, "$[val:") + Count(outside, "$[card:")) << shown;
            }
        }
    }
}

}  // namespace
}  // namespace cb::domain
