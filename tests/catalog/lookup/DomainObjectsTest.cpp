// What the cached domain objects read from their rows: behaviour cells, stat texts, spirit
// vectors.

#include <gtest/gtest.h>

#include <string>

#include "domain/buff/Buff.h"
#include "domain/buff/BuffBehavior.h"
#include "domain/buff/BuffBehaviorRegistration.h"
#include "domain/card/Card.h"
#include "domain/card/CardBehaviorRegistration.h"
#include "domain/creature/Spirit.h"
#include "domain/creature/StatDef.h"
#include "domain/relic/Booty.h"
#include "domain/relic/BootyBehavior.h"
#include "domain/relic/RelicBehaviorRegistration.h"
#include "domain/relic/Relics.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorClassBuilder.h"
#include "catalog/lookup/SpecLookup.h"
#include "tests/fixtures/LookupFixture.h"

namespace cb::catalog {
namespace {

using namespace cb::tables::testing;

// A behaviour class with one field, for cells to name by "$type". The default 1 differs from the 4
// in the test's cell, so reading 4 proves that the cell's value was applied.
class BuffBhLookupTest final : public cb::domain::BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    int32_t stackValue = 1;
};
// Describes the class to the registry: its name as cells write it, the family it belongs to and
// the member each JSON field fills. The static local is built at the first call and lives until
// the program ends, so the returned reference stays valid however many registries receive it.
const tables::BehaviorClassInfo& BuffBhLookupTest::StaticClass() {
    static const tables::BehaviorClassInfo info = tables::BehaviorClassBuilder<BuffBhLookupTest>("BuffBhLookupTest")
                                              .Root(cb::domain::BuffBehavior::StaticRoot())
                                              .Field("stackValue", &BuffBhLookupTest::stackValue)
                                              .Build();
    return info;
}

// The same for the booty family. It has a root of its own, which keeps booty classes apart from
// buff classes.
class BootyBhLookupTest final : public cb::domain::BootyBehavior {
    CB_BEHAVIOR_CLASS()
public:
    int32_t amount = 0;
};
const tables::BehaviorClassInfo& BootyBhLookupTest::StaticClass() {
    static const tables::BehaviorClassInfo info = tables::BehaviorClassBuilder<BootyBhLookupTest>("BootyBhLookupTest")
                                              .Root(cb::domain::BootyBehavior::StaticRoot())
                                              .Field("amount", &BootyBhLookupTest::amount)
                                              .Build();
    return info;
}

// Gives each test a registry of its own, filled with the buff, card and relic families and the two
// test classes. GoogleTest makes a new fixture object per test, so nothing registered here reaches
// another test or the shared registry.
class BehaviorCells : public ::testing::Test {
protected:
    BehaviorCells() {
        cb::domain::RegisterBuffBehaviors(registry);
        cb::domain::RegisterCardBehaviors(registry);
        cb::domain::RegisterRelicBehaviors(registry);
        registry.Register(BuffBhLookupTest::StaticClass());
        registry.Register(BootyBhLookupTest::StaticClass());
    }
    tables::BehaviorTypeRegistry registry;
};

TEST_F(BehaviorCells, EachCallMakesAFreshObjectAndBadCellsGiveNoneWithAWarning) {
    tables::SpecRowSet rows;
    tables::BuffRow strong = Coded<tables::BuffRow>(1, "Strong");
    // "$type" comes second on purpose of the case: the class must be found wherever it stands in
    // the object, before the fields can be applied.
    strong.Behavior = R"({"stackValue": 4, "$type": "BuffBhLookupTest"})";
    tables::BuffRow broken = Coded<tables::BuffRow>(2, "Broken");
    broken.Behavior = R"({"$type": "NoSuchClass"})";
    rows.Buff = {strong, broken, Coded<tables::BuffRow>(3, "Plain")};
    tables::BootyRow booty = Coded<tables::BootyRow>(1, "Gold");
    // Two entries are given, but CreateBehavior returns one object, made from the first: amount 5,
    // not 9.
    booty.BehaviorJson = R"([{"$type":"BootyBhLookupTest","amount":5},{"$type":"BootyBhLookupTest","amount":9}])";
    rows.Booty = {booty, Coded<tables::BootyRow>(2, "Nothing")};
    tables::CardRow special = MakeCard(1, "Ult", tables::CardCategory::Special);
    // The charge cell names no class and has a field of no special meaning, and still an object is
    // made from it.
    special.Charge = R"({"anything": 1})";
    tables::CardRow wrongCharge = MakeCard(2, "Odd", tables::CardCategory::Special);
    // An array that is never closed, so the cell can't be parsed at all.
    wrongCharge.Charge = "[1,2";
    rows.Card = {special, wrongCharge, MakeCard(3, "Plain")};
    SpecLookup lookup;
    lookup.Build(TablesOf(rows));

    const auto buff = lookup.BuffObject("Strong");
    auto first = buff->CreateBehavior(registry);
    // Both objects are held at once, so different addresses really mean two objects; a freed one
    // could have had its address used again. Callers may change the state of one without touching
    // the other.
    auto second = buff->CreateBehavior(registry);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    // The cast to a reference throws if the object is of another class, so a wrong class fails the
    // test and is not read as a wrong number.
    EXPECT_EQ(dynamic_cast<BuffBhLookupTest&>(*first).stackValue, 4);

    auto gold = lookup.BootyObject("Gold")->CreateBehavior(registry);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(dynamic_cast<BootyBhLookupTest&>(*gold).amount, 5);
    EXPECT_NE(lookup.CardObject("Ult")->CreateCharge(registry), nullptr);

    // Started after Build, so messages from building are not counted, only those of the Create
    // calls below.
    cb::log::LogCapture log;
    EXPECT_EQ(lookup.BuffObject("Plain")->CreateBehavior(registry), nullptr);
    EXPECT_EQ(lookup.BootyObject("Nothing")->CreateBehavior(registry), nullptr);
    EXPECT_EQ(lookup.CardObject("Plain")->CreateCharge(registry), nullptr);
    EXPECT_TRUE(log.Entries().empty());  // empty cells are no fault
    // An unknown class and unreadable JSON end the same way: null for the caller and one warning
    // that names the row's code.
    EXPECT_EQ(lookup.BuffObject("Broken")->CreateBehavior(registry), nullptr);
    EXPECT_EQ(lookup.CardObject("Odd")->CreateCharge(registry), nullptr);
    EXPECT_EQ(log.Count(cb::log::Level::Warning, "'Broken'"), 1);
    EXPECT_EQ(log.Count(cb::log::Level::Warning, "'Odd'"), 1);
}

// A lookup built over tables another lookup was built over (a worker thread's own) reads the same
// rows and makes objects of its own, but does not read the behaviour cells again: a bad cell is
// reported once, by the first lookup. A plain Build of the same lookup reads them again.
TEST(SpecLookupBuild, OverCheckedTablesTheBehaviourCellsAreNotReadAgain) {
    // Build takes no registry as an argument; it reads the cells with the shared one, so the
    // classes must be there before the first Build.
    cb::domain::RegisterRelicBehaviors(tables::BehaviorTypeRegistry::Shared());
    tables::BehaviorTypeRegistry::Shared().Register(BootyBhLookupTest::StaticClass());
    // Empties the shared registry when the test ends, also when an ASSERT leaves early. It is
    // declared before the lookups, and locals are destroyed in reverse order, so the lookups are
    // gone before the registry is reset.
    struct ResetShared {
        ~ResetShared() { tables::BehaviorTypeRegistry::ResetShared(); }
    } resetShared;
    tables::SpecRowSet rows;
    tables::RelicsRow broken = RelicRow(7, "Cracked");
    // The text "lots" stands where a number belongs, so this cell fails on a value; the booty cell
    // below fails on its class name.
    broken.DamageModifierBehaviors = R"([{"multiplier":"lots"}])";
    rows.Relics = {broken, RelicRow(8, "Whole")};
    tables::BootyRow lost = Coded<tables::BootyRow>(3, "Lost");
    lost.BehaviorJson = R"([{"$type":"BootyBhNoSuchThing"}])";
    rows.Booty = {lost, Coded<tables::BootyRow>(4, "Kept")};
    const auto tables = TablesOf(rows);

    cb::log::LogCapture log;
    SpecLookup first;
    first.Build(tables);
    // Build reports a bad cell as an error with row id and code, while the Create calls in the
    // test above only warn.
    EXPECT_EQ(log.Count(cb::log::Level::Error, "row 7 (Cracked)"), 1);
    EXPECT_EQ(log.Count(cb::log::Level::Error, "row 3 (Lost)"), 1);

    SpecLookup worker;
    worker.BuildOverCheckedTables(first.Tables());
    // The log is never cleared, so a count that is still 1 means the second lookup added nothing.
    EXPECT_EQ(log.Count(cb::log::Level::Error, "row 7 (Cracked)"), 1);
    EXPECT_EQ(log.Count(cb::log::Level::Error, "row 3 (Lost)"), 1);
    EXPECT_EQ(worker.Tables(), first.Tables());
    ASSERT_NE(worker.RelicsObject("Whole"), nullptr);
    // The tables are shared but the objects are not: each lookup caches its own.
    EXPECT_NE(worker.RelicsObject("Whole"), first.RelicsObject("Whole"));
    // A bad behaviour cell does not remove its row; the relic can still be looked up.
    EXPECT_EQ(worker.RelicsObject("Cracked")->CodeName().view(), "Cracked");
    ASSERT_NE(worker.BootyObject("Kept"), nullptr);
    EXPECT_EQ(worker.AllBooties().size(), first.AllBooties().size());

    // The plain Build adds one more report for each bad cell, 1 + 1 = 2, even though the tables
    // are the same.
    worker.Build(first.Tables());
    EXPECT_EQ(log.Count(cb::log::Level::Error, "row 7 (Cracked)"), 2);
    EXPECT_EQ(log.Count(cb::log::Level::Error, "row 3 (Lost)"), 2);
}

TEST(StatDefinitions, TextsFallBackToTheRowAndValuesShowTwoDecimalsAtMost) {
    tables::SpecRowSet rows;
    tables::StatRow hp = Coded<tables::StatRow>(1, "Hp");
    hp.DisplayName = "체력";
    // The row holds a backslash followed by the letter n, as a sheet cell would; Description turns
    // the pair into a real line break.
    hp.Description = "line one\\nline two";
    // Without an icon key the stat's code name is used, here "Hp".
    hp.IconKey = "";
    hp.DefaultValue = 50;
    hp.CombatValue = 3;
    tables::StatRow crit = Coded<tables::StatRow>(2, "Crit");
    crit.IsPercentType = true;
    crit.IconKey = "icon_crit";
    rows.Stat = {hp, crit};
    SpecLookup lookup;
    lookup.Build(TablesOf(rows));

    const auto hpDef = lookup.StatDef("Hp");
    ASSERT_NE(hpDef, nullptr);
    EXPECT_EQ(hpDef->DisplayName(), "체력");
    EXPECT_EQ(hpDef->Description(), "line one\nline two");
    EXPECT_EQ(hpDef->Icon(), "Hp");
    EXPECT_EQ(lookup.StatDef("Crit")->Icon(), "icon_crit");
    EXPECT_FLOAT_EQ(hpDef->DefaultValue(), 50.0f);
    EXPECT_EQ(hpDef->CombatScore(), 3);

    struct Case {
        float Value;
        const char* Plain;
    };
    // Thousands get commas and zeros at the end are dropped: 1234.5 shows one decimal, 3.0 none.
    // These floats are all stored exactly, so the cases say nothing about how a third decimal is
    // rounded.
    for (const Case& c : {Case{1234.5f, "1,234.5"}, Case{3.0f, "3"}, Case{12.25f, "12.25"}, Case{1000000.0f, "1,000,000"},
                          Case{0.0f, "0"}}) {
        SCOPED_TRACE(c.Plain);
        EXPECT_EQ(hpDef->ToValueString(c.Value), c.Plain);
        // A percent stat only gets the sign added; the value is not multiplied, so 12.25 becomes
        // "12.25%".
        EXPECT_EQ(lookup.StatDef("Crit")->ToValueString(c.Value), std::string(c.Plain) + "%");
    }
}

TEST(SpiritVectors, TwoNumbersSeparatedBySlash) {
    struct Case {
        const char* Text;
        float X;
        float Y;
    };
    // Spaces around the numbers are accepted. Anything else that is wrong gives (0, 0) for the
    // whole vector, never one good half: "1/" is not (1, 0). 1e39 is refused because a float ends
    // near 3.4e38, and "nan" is refused too.
    const Case cases[] = {
        {"1.5/2", 1.5f, 2.0f}, {" -1 / 0.25 ", -1.0f, 0.25f}, {"1.5,2", 0, 0}, {"1/2/3", 0, 0},
        {"", 0, 0},            {"a/1", 0, 0},                  {"1/", 0, 0},    {"1,000/2", 0, 0},
        {"1e39/1", 0, 0},      {"1/-1e39", 0, 0},              {"nan/1", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const auto v = cb::domain::Spirit::ParseVector(c.Text);
        EXPECT_FLOAT_EQ(v.x, c.X);
        EXPECT_FLOAT_EQ(v.y, c.Y);
    }
}

}  // namespace
}  // namespace cb::catalog

namespace cb::catalog {
namespace {

// The braces set the fields not named here to zero or empty before the four are filled in.
tables::Card_AbilityRow AbilityOf(int32_t id, std::string code, int32_t level, int32_t cost) {
    tables::Card_AbilityRow row{};
    row.Id = id;
    row.CardCode = std::move(code);
    row.Level = level;
    row.Cost = cost;
    return row;
}

TEST(CardTemplates, CarryTheirOwnAbilityRowsByLevel) {
    tables::SpecRowSet rows;
    rows.Card = {tables::testing::MakeCard(1, "Strike", tables::CardCategory::Normal), tables::testing::MakeCard(2, "Bare", tables::CardCategory::Normal)};
    // Strike's level 1 stands before its level 0, with a row of another card between them, so
    // neither table order nor position can be used as the level.
    rows.Card_Ability = {AbilityOf(10, "Strike", 1, 2), AbilityOf(11, "Other", 0, 9), AbilityOf(12, "Strike", 0, 1)};
    SpecLookup lookup;
    lookup.Build(tables::testing::TablesOf(rows));
    const auto strike = lookup.CardObject("Strike");
    ASSERT_NE(strike, nullptr);
    // The highest level among the card's own rows, not their number: levels 0 and 1 give 1.
    EXPECT_EQ(strike->MaxEnhance(), 1);
    EXPECT_EQ(strike->AbilityAt(0).Cost, 1);
    EXPECT_EQ(strike->AbilityAt(1).Cost, 2);
    const auto bare = lookup.CardObject("Bare");
    EXPECT_EQ(bare->MaxEnhance(), 0);
    // A card without ability rows still answers for level 0; callers must look at HasRow to know
    // that no row is behind the numbers.
    EXPECT_FALSE(bare->AbilityAt(0).HasRow);
}

}  // namespace
}  // namespace cb::catalog

#include "catalog/lookup/NounTokenSource.h"
#include "text/description/NounTokenResolver.h"

namespace cb::catalog {
namespace {

TEST(NounTokenSource, NamesTheLookupsCardsAndNothingElse) {
    // The result is a callable that can be empty, so it has to be tested before it is called.
    EXPECT_FALSE(NounTokenSource::FromLookup(nullptr)) << "no tables loaded: no lookup";
    tables::SpecRowSet rows;
    rows.Card = {tables::testing::MakeCard(1, "Strike")};
    SpecLookup lookup;
    lookup.Build(tables::testing::TablesOf(rows));
    const auto names = NounTokenSource::FromLookup(&lookup);
    ASSERT_TRUE(names);
    EXPECT_EQ(names("Strike"), "name of Strike");
    EXPECT_EQ(names("Nope"), std::nullopt);
    // A known card becomes its coloured name; an unknown one keeps its code in brackets, so the
    // rest of the sentence stays readable.
    EXPECT_EQ(cb::text::NounTokenResolver::Resolve("Play $[card:Strike] or $[card:Nope]", names),
              "Play <color=#8ED2FFFF>name of Strike</color> or [Nope]");
}

}  // namespace
}  // namespace cb::catalog

#include "domain/card/CardExtraInfo.h"

namespace cb::catalog {
namespace {

// The shared registry holds the card and buff classes for the test (the lookup's templates read
// with it) and is emptied again afterwards.
struct SharedClasses {
    SharedClasses() {
        cb::domain::RegisterBuffBehaviors(tables::BehaviorTypeRegistry::Shared());
        cb::domain::RegisterCardBehaviors(tables::BehaviorTypeRegistry::Shared());
    }
    ~SharedClasses() { tables::BehaviorTypeRegistry::ResetShared(); }
};

TEST(CardLinks, LookupCardsReachWhatTheirTextsNameAndTheirCategoryPrice) {
    // Needs a name and has to come first: an unnamed object would be destroyed at the end of this
    // line and empty the registry before Build reads the cells.
    const SharedClasses classes;
    tables::SpecRowSet rows;
    tables::CardRow curse = tables::testing::MakeCard(3, "Hex", tables::CardCategory::Curse);
    rows.Card = {tables::testing::MakeCard(1, "Strike"), tables::testing::MakeCard(2, "Fire"), curse};
    tables::Card_AbilityRow ability = AbilityOf(10, "Strike", 0, 1);
    // The tokens reach different depths: execute0.count reads the ability's first execute
    // behaviour, and execute0.b.damagePercent goes on from there to the behaviour of the buff it
    // applies. The relic Nope has no row.
    ability.Description = "Apply $[val:execute0.count] $[buff:Poison] ($[val:execute0.b.damagePercent]%) with $[card:Fire]. "
                          "$[stat:Atk] $[relic:R1] $[currency:Gold] $[relic:Nope]";
    ability.ExecuteBehaviors = R"([{"$type": "CardBhBuff", "buff": "Poison", "count": {"count": 2}}])";
    rows.Card_Ability = {ability};
    tables::BuffRow poison{};
    poison.Id = 1;
    poison.CodeName = "Poison";
    poison.DisplayName = "Poison";
    // Inside the buff's own text, b is its own behaviour, so this gives the same 30. It also names
    // Fire, which the ability text names already.
    poison.Description = "$[val:b.damagePercent]% of $[card:Fire]";
    poison.Behavior = R"({"$type": "BuffBhDotDamage", "damagePercent": 30})";
    rows.Buff = {poison};
    tables::StatRow atk{};
    atk.Id = 1;
    atk.CodeName = "Atk";
    atk.DisplayName = "Attack";
    rows.Stat = {atk};
    tables::RelicsRow ring = tables::testing::RelicRow(1, "R1");
    ring.DisplayName = "Ring";
    ring.Description = "Shiny.\\nRound.";
    rows.Relics = {ring};
    rows.ServerItem = {tables::testing::CurrencyRow(1, "Gold")};
    rows.GameConfig = {tables::testing::ConfigRow("CardGrade_Price_Normal", "70")};
    SpecLookup lookup;
    lookup.Build(tables::testing::TablesOf(rows));

    const auto card = lookup.CardObject("Strike");
    ASSERT_NE(card, nullptr);
    // Card tokens become coloured names and values coloured numbers, with a percent sign that
    // follows drawn into the colour. Buff, stat, relic and currency tokens become sprites by code
    // without checking for a row, so Nope gets one as well.
    EXPECT_EQ(card->GetDescription(0),
              "Apply <color=#E59C40FF>2</color> <sprite name=Common/TextSprite/Poison> (<color=#E59C40FF>30%</color>) with "
              "<color=#8ED2FFFF>name of Fire</color>. <sprite name=Common/TextSprite/Atk> <sprite name=Common/TextSprite/R1> <sprite name=Common/TextSprite/Gold> <sprite name=Common/TextSprite/Nope>");
    EXPECT_EQ(lookup.BuffObject("Poison")->Description(), "<color=#E59C40FF>30%</color> of <color=#8ED2FFFF>name of Fire</color>");
    const auto infos = card->ExtraInfos();
    // One entry for each thing named, in the order of the text. Nope has no row and is left out,
    // and Fire appears once although both the ability and the Poison text name it.
    ASSERT_EQ(infos.size(), 5u);
    const char* names[] = {"Poison", "name of Fire", "Attack", "Ring", "name of Gold"};
    for (size_t i = 0; i < infos.size(); ++i) EXPECT_EQ(infos[i].GetDisplayName(), names[i]) << i;
    // The entry leads to the lookup's own cached card, not to a copy.
    EXPECT_EQ(infos[1].Card(), lookup.CardObject("Fire"));
    EXPECT_EQ(infos[3].GetDescription(), "Shiny.\nRound.");
    EXPECT_EQ(infos[3].Type(), cb::domain::CardExtraInfoType::Relic);
    EXPECT_EQ(infos[4].Type(), cb::domain::CardExtraInfoType::Currency);

    // The configuration holds the price as text under a key that ends in the category's name:
    // Strike reads "70" from CardGrade_Price_Normal. Hex is a Curse, which has no such row here.
    EXPECT_EQ(card->GessoPrice(), 70);
    EXPECT_EQ(lookup.CardObject("Hex")->GessoPrice(), 80) << "the category's default when the configuration has none";
}

}  // namespace
}  // namespace cb::catalog
