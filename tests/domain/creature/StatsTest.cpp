// The stat container: effective-HP bonus, overrides, the player's record bonuses, disposal.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "domain/creature/PlayerStatComposer.h"
#include "domain/creature/StatOverride.h"
#include "domain/creature/Stats.h"
#include "platform/async/FramePoolPoison.h"
#include "tests/fixtures/CreatureFixture.h"

namespace cb::domain {
namespace {

using test::CombatBindings;
using test::FixtureStats;
using test::MakeCreature;

TEST(StatsTest, EffectiveHpBonusCases) {
    const struct {
        const char* Name;
        float Hp;
        float HpPercent;
        float FinalHp;
        float Expected;
    } cases[] = {
        {"both raises multiply: 1.1 x 1.2", 1000, 10, 20, 1320},
        {"no raise", 1000, 0, 0, 1000},
        {"negative raises are ignored", 1000, -10, -20, 1000},
        {"12.5 rounds to even", 25, 50, 0, 37},
        {"2.5 rounds to even", 5, 50, 0, 7},
        {"1.1f is slightly above 1.1: 10.5000025 rounds up", 105, 10, 0, 116},
        {"final only", 200, 0, 50, 300},
    };
    for (const auto& c : cases) {
        Stats stats;
        stats.Initialize(*FixtureStats());
        stats.SetDefaultValue("Hp", c.Hp);
        stats.SetDefaultValue("HpPercent", c.HpPercent);
        stats.SetDefaultValue("Final_Hp", c.FinalHp);
        stats.ApplyEffectiveHpBonus();
        EXPECT_FLOAT_EQ(stats.GetValue("Hp"), c.Expected) << c.Name;
        stats.ApplyEffectiveHpBonus();
        EXPECT_FLOAT_EQ(stats.GetValue("Hp"), c.Expected) << c.Name << " (applied twice)";
        EXPECT_FLOAT_EQ(stats.GetCombatBaseHp(), c.Hp) << c.Name;
    }
}

TEST(StatsTest, RemovingTheRaiseRemovesAnEarlierBonus) {
    Stats stats;
    stats.Initialize(*FixtureStats());
    stats.SetDefaultValue("Hp", 100);
    stats.SetDefaultValue("HpPercent", 50);
    stats.ApplyPercentBonuses();
    EXPECT_FLOAT_EQ(stats.GetValue("Hp"), 150);
    stats.SetDefaultValue("HpPercent", 0);
    stats.ApplyPercentBonuses();
    EXPECT_FLOAT_EQ(stats.GetValue("Hp"), 100);
    EXPECT_FALSE(stats.ContainsBonusValue("Hp", Stats::PERCENT_BONUS_KEY));
}

TEST(StatsTest, LookupsRelayAndDisposal) {
    Stats stats;
    stats.Initialize(*FixtureStats());
    ASSERT_NE(stats.atkStat, nullptr);
    EXPECT_EQ(stats.GetStat("Atk"), stats.atkStat);
    EXPECT_EQ(stats.GetStat(*stats.atkStat), stats.atkStat);
    EXPECT_EQ(stats.GetStat("Nope"), nullptr);
    EXPECT_FLOAT_EQ(stats.GetValue("Nope"), 0);
    stats.SetDefaultValue("Nope", 5);  // nothing
    std::vector<std::string> changed;
    auto sub = stats.onValueChanged().Subscribe([&](core::Stat& stat, float current, float) {
        changed.push_back(stat.CodeName() + "=" + std::to_string(int(current)));
    });
    stats.IncreaseDefaultValue("Atk", 5);
    stats.SetBonusValue("Atk", "buff", 3);
    EXPECT_EQ(changed, (std::vector<std::string>{"Atk=15", "Atk=18"}));
    stats.Dispose();
    EXPECT_TRUE(stats.Gets().empty());
    EXPECT_EQ(stats.GetStat("Atk"), nullptr);
    EXPECT_EQ(stats.atkStat, nullptr);
    EXPECT_FLOAT_EQ(stats.GetValue("Atk"), 0);
}

TEST(StatsTest, ADuplicateCodeFindsTheFirstAndTheRelayRunsBeforeTheStatsOwnHandlers) {
    auto definition = [](int32_t id, const char* code, float value) {
        cb::tables::StatRow row;
        row.Id = id;
        row.CodeName = code;
        row.DefaultValue = value;
        return std::make_shared<const StatDef>(row);
    };
    // Out of alphabetical order, with "Atk" twice and a null definition skipped.
    const Stats::DefinitionList definitions = {definition(1, "Mana", 3), definition(2, "Atk", 10), nullptr, definition(3, "Atk", 99),
                                               definition(4, "Hp", 50)};
    Stats stats;
    stats.Initialize(definitions);
    ASSERT_EQ(stats.Gets().size(), 4u);
    EXPECT_EQ(stats.GetStat("Atk"), &stats.Gets()[1]);
    EXPECT_FLOAT_EQ(stats.GetValue("Atk"), 10);
    EXPECT_FLOAT_EQ(stats.GetValue("Hp"), 50);
    EXPECT_FLOAT_EQ(stats.GetValue("Mana"), 3);
    EXPECT_EQ(stats.GetStat("At"), nullptr);
    EXPECT_EQ(stats.GetStat("Atkx"), nullptr);
    EXPECT_EQ(stats.atkStat, &stats.Gets()[1]);

    std::vector<std::string> order;
    auto own = stats.Gets()[3].onValueChanged().Subscribe([&](core::Stat&, float, float) { order.push_back("stat"); });
    auto relay = stats.onValueChanged().Subscribe([&](core::Stat& stat, float current, float previous) {
        order.push_back(stat.CodeName() + ":" + std::to_string(int(previous)) + "->" + std::to_string(int(current)));
    });
    stats.SetDefaultValue("Hp", 60);
    stats.Gets()[2].SetDefaultValue(7);  // the second "Atk" relays too
    EXPECT_EQ(order, (std::vector<std::string>{"Hp:50->60", "stat", "Atk:99->7"}));

    // Initializing again rebuilds the lookup from the new list only.
    stats.Initialize({definition(5, "Shield", 0)});
    EXPECT_EQ(stats.GetStat("Atk"), nullptr);
    EXPECT_NE(stats.shieldStat, nullptr);
    EXPECT_EQ(stats.hpStat, nullptr);
}

TEST(StatsTest, EachStatTakesItsOwnDefinitionsDefaultAndLimits) {
    // Distinct values in every field, so a stat given another field's value, or its neighbour's
    // definition, reads wrong.
    const struct {
        const char* Code;
        float Default;
        float Min;
        float Max;
        float Value;      // the default, limited
        float Raised;     // after a bonus of 1000
        float Lowered;    // after a decrease of 2000 on top
    } cases[] = {
        {"Hp", 50, 1, 80, 50, 80, 1},
        {"Atk", 120, 5, 90, 90, 90, 5},        // the default above the maximum
        {"Mana", -4, 2, 0, 2, 996, 2},         // no upper limit; the default below the minimum
        {"Evas", 3, 40, 30, 40, 1003, 40},     // a minimum above the maximum: only the lower limit
        {"Power", 7, -10, 2500, 7, 1007, -10},
    };
    Stats::DefinitionList definitions;
    for (size_t i = 0; i < std::size(cases); ++i) {
        cb::tables::StatRow row;
        row.Id = static_cast<int32_t>(i + 1);
        row.CodeName = cases[i].Code;
        row.DefaultValue = cases[i].Default;
        row.MinValue = cases[i].Min;
        row.MaxValue = cases[i].Max;
        definitions.push_back(std::make_shared<const StatDef>(row));
    }
    // Twice over one list: the second is laid out from what the first left.
    for (int round = 0; round < 2; ++round) {
        Stats stats;
        stats.Initialize(definitions);
        ASSERT_EQ(stats.Gets().size(), std::size(cases));
        for (const auto& c : cases) {
            core::Stat* stat = stats.GetStat(c.Code);
            ASSERT_NE(stat, nullptr) << c.Code;
            EXPECT_FLOAT_EQ(stat->DefaultValue(), c.Default) << c.Code;
            EXPECT_FLOAT_EQ(stat->MinValue(), c.Min) << c.Code;
            EXPECT_FLOAT_EQ(stat->MaxValue(), c.Max) << c.Code;
            EXPECT_FLOAT_EQ(stat->Value(), c.Value) << c.Code;
            stat->SetBonusValue(core::StatKey("test"), 1000);
            EXPECT_FLOAT_EQ(stat->Value(), c.Raised) << c.Code;
            stat->SetDecreaseValue(core::StatKey("test"), 2000);
            EXPECT_FLOAT_EQ(stat->Value(), c.Lowered) << c.Code;
        }
    }
}

// Stats made from shared lists (the catalogue's, as every creature's are) read each list's own
// definitions, whichever list came before: the same list again, an equal list held elsewhere, a
// different list, a list made after the one before was let go, or none.
TEST(StatsTest, StatsFromSharedListsReadEachListsOwnDefinitions) {
    auto list = [](std::vector<std::pair<std::string, float>> entries) {
        auto made = std::make_shared<Stats::DefinitionList>();
        int32_t id = 0;
        for (auto& [code, value] : entries) {
            cb::tables::StatRow row;
            row.Id = ++id;
            row.CodeName = std::move(code);
            row.DefaultValue = value;
            made->push_back(std::make_shared<const StatDef>(row));
        }
        return std::shared_ptr<const Stats::DefinitionList>(std::move(made));
    };
    auto expect = [](const Stats& stats, const std::vector<std::pair<std::string, float>>& entries) {
        ASSERT_EQ(stats.Gets().size(), entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            ASSERT_EQ(stats.GetStat(entries[i].first), &stats.Gets()[i]) << entries[i].first;
            EXPECT_FLOAT_EQ(stats.Gets()[i].Value(), entries[i].second) << entries[i].first;
        }
    };
    const std::vector<std::pair<std::string, float>> first{{"Hp", 10}, {"Atk", 2}};
    const std::vector<std::pair<std::string, float>> second{{"Mana", 3}, {"Hp", 40}, {"Shield", 1}};
    auto shared = list(first);
    Stats stats;
    // The same definitions as a plain list first, then shared, then shared again.
    stats.Initialize(Stats::DefinitionList(*shared));
    expect(stats, first);
    stats.Initialize(shared);
    expect(stats, first);
    stats.Initialize(shared);
    expect(stats, first);
    EXPECT_EQ(stats.hpStat, stats.GetStat("Hp"));
    // A list made once the one before is let go may take its place in memory: it is read anew.
    const Stats::DefinitionList* before = shared.get();
    shared.reset();
    for (int i = 0; i < 4; ++i) {
        auto other = list(second);
        SCOPED_TRACE(other.get() == before ? "at the address of the list before" : "elsewhere");
        stats.Initialize(other);
        expect(stats, second);
        EXPECT_EQ(stats.hpStat, stats.GetStat("Hp"));
        EXPECT_EQ(stats.atkStat, nullptr);
        before = other.get();
    }
    stats.Initialize(std::shared_ptr<const Stats::DefinitionList>());
    EXPECT_TRUE(stats.Gets().empty());
    EXPECT_EQ(stats.hpStat, nullptr);
    EXPECT_EQ(stats.GetStat("Hp"), nullptr);
}

TEST(StatsTest, ListsOfEverySizeAreLaidOutInOrderAndFoundWhereTheyLie) {
    auto definition = [](int32_t id, std::string code) {
        cb::tables::StatRow row;
        row.Id = id;
        row.CodeName = std::move(code);
        row.DefaultValue = static_cast<float>(id);
        return std::make_shared<const StatDef>(row);
    };
    // Shrinking and growing again: each Initialize must lay the new list out on its own.
    Stats stats;
    stats.Initialize({definition(99, "Old")});
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{40}, std::size_t{3}, std::size_t{25}}) {
        SCOPED_TRACE(size);
        Stats::DefinitionList definitions{nullptr};  // skipped wherever it is
        for (std::size_t i = 0; i < size; ++i) definitions.push_back(definition(static_cast<int32_t>(i + 1), "S" + std::to_string(i)));
        stats.Initialize(definitions);
        ASSERT_EQ(stats.Gets().size(), size);
        EXPECT_EQ(stats.GetStat("Old"), nullptr);
        for (std::size_t i = 0; i < size; ++i) {
            const std::string code = "S" + std::to_string(i);
            ASSERT_EQ(stats.GetStat(code), &stats.Gets()[i]) << code;
            stats.IncreaseDefaultValue(code, 1000);
        }
        for (std::size_t i = 0; i < size; ++i) EXPECT_FLOAT_EQ(stats.Gets()[i].Value(), static_cast<float>(i + 1001));
    }
}

// A definition of that id and code, every other column as the row starts.
std::shared_ptr<const StatDef> DefinitionOf(int32_t id, const char* code) {
    cb::tables::StatRow row;
    row.Id = id;
    row.CodeName = code;
    return std::make_shared<const StatDef>(row);
}

// Every direct reference points at the stat of its own code, wherever the list puts it, is null
// for a code the list lacks, and is null again once the stats are cleared or disposed.
TEST(StatsTest, EachDirectReferenceIsTheStatOfItsCodeAndNoneAfterClearing) {
    const std::vector<std::pair<const char*, core::Stat* Stats::*>> references = {
        {"Hp", &Stats::hpStat},
        {"Atk", &Stats::atkStat},
        {"CriPercent", &Stats::criPerStat},
        {"CriDamage", &Stats::criDmgStat},
        {"Shield", &Stats::shieldStat},
        {"Power", &Stats::powerStat},
        {"Mana", &Stats::manaStat},
        {"Hands", &Stats::handsStat},
        {"ShopDiscount", &Stats::shopDiscountStat},
        {"Evas", &Stats::evasStat},
        {"HitRatio", &Stats::hitRatioStat},
        {"ReducedDamage", &Stats::reducedDamageStat},
        {"IncreasedDamage", &Stats::increasedDamageStat},
        {"ReducedShield", &Stats::reducedShieldStat},
        {"AtkPercent", &Stats::atkPercentStat},
        {"Final_Atk", &Stats::finalAtkStat},
        {"DealtDamage", &Stats::dealtDamageStat},
        {"HpPercent", &Stats::hpPercentStat},
        {"Final_Hp", &Stats::finalHpStat},
    };
    // Every code in reverse, behind a stat no reference names; then every other code left out.
    Stats::DefinitionList all = {DefinitionOf(100, "Other")};
    for (auto it = references.rbegin(); it != references.rend(); ++it) all.push_back(DefinitionOf(static_cast<int32_t>(all.size() + 1), it->first));
    Stats::DefinitionList some;
    for (std::size_t i = 0; i < references.size(); i += 2) some.push_back(DefinitionOf(static_cast<int32_t>(i + 1), references[i].first));
    for (const Stats::DefinitionList* list : {&all, &some}) {
        Stats stats;
        stats.Initialize(*list);
        for (std::size_t i = 0; i < references.size(); ++i) {
            const auto& [code, member] = references[i];
            core::Stat* found = stats.GetStat(code);
            EXPECT_EQ(found == nullptr, list == &some && i % 2 == 1) << code;
            EXPECT_EQ(stats.*member, found) << code;
        }
        stats.Clear();
        for (const auto& [code, member] : references) EXPECT_EQ(stats.*member, nullptr) << code << " after Clear";
        stats.Initialize(*list);
        stats.Dispose();
        for (const auto& [code, member] : references) EXPECT_EQ(stats.*member, nullptr) << code << " after Dispose";
    }
}

// Codes of many lengths, several of one length, and codes next to them that are not there.
TEST(StatsTest, EachCodeIsFoundAndNoNeighbourOfOne) {
    const std::vector<const char*> present = {"Shield", "Hp", "Atk", "A", "Evas", "Mana", "CriPercent", "Final_Hp", "HpPercent", "Zz", "Ab"};
    Stats::DefinitionList definitions;
    for (const char* code : present) definitions.push_back(DefinitionOf(static_cast<int32_t>(definitions.size() + 1), code));
    Stats stats;
    stats.Initialize(definitions);
    ASSERT_EQ(stats.Gets().size(), present.size());
    for (std::size_t i = 0; i < present.size(); ++i) EXPECT_EQ(stats.GetStat(present[i]), &stats.Gets()[i]) << present[i];
    EXPECT_EQ(stats.hpStat, &stats.Gets()[1]);
    EXPECT_EQ(stats.shieldStat, &stats.Gets()[0]);
    EXPECT_EQ(stats.criPerStat, &stats.Gets()[6]);
    for (const char* absent : {"", "B", "0", "Aa", "Hq", "Zzz", "Atl", "AAA", "Manb", "Evat", "Shielc", "Shielda", "CriPercenu", "HpPercenu", "~~~~~~~~~~~"})
        EXPECT_EQ(stats.GetStat(absent), nullptr) << absent;
}

// Stats made from one list share its layout; any other list, even of the same length and codes
// in another order, or the same list with one definition replaced, is laid out on its own.
TEST(StatsTest, EachListIsFoundByItsOwnLayoutWhateverWasMadeBefore) {
    auto definition = [](int32_t id, const char* code) {
        cb::tables::StatRow row;
        row.Id = id;
        row.CodeName = code;
        row.DefaultValue = static_cast<float>(id);
        return std::make_shared<const StatDef>(row);
    };
    const Stats::DefinitionList first = {definition(1, "Hp"), definition(2, "Atk"), definition(3, "Mana")};
    const Stats::DefinitionList reordered = {definition(4, "Mana"), definition(5, "Hp"), definition(6, "Atk")};
    Stats::DefinitionList replaced = first;
    replaced[1] = definition(7, "Shield");
    struct Case {
        const char* name;
        const Stats::DefinitionList* list;
        std::vector<std::pair<std::string, float>> found;  // code, value (0: not found)
    };
    const std::vector<Case> cases = {
        {"first", &first, {{"Hp", 1}, {"Atk", 2}, {"Mana", 3}, {"Shield", 0}}},
        {"the same list again", &first, {{"Hp", 1}, {"Atk", 2}, {"Mana", 3}}},
        {"same codes, other order", &reordered, {{"Hp", 5}, {"Atk", 6}, {"Mana", 4}}},
        {"one definition replaced", &replaced, {{"Hp", 1}, {"Atk", 0}, {"Shield", 7}, {"Mana", 3}}},
        {"back to the first", &first, {{"Hp", 1}, {"Atk", 2}, {"Mana", 3}, {"Shield", 0}}},
    };
    std::vector<std::unique_ptr<Stats>> made;  // earlier stats stay alive and keep finding theirs
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        made.push_back(std::make_unique<Stats>());
        Stats& stats = *made.back();
        stats.Initialize(*c.list);
        for (const auto& [code, value] : c.found) {
            EXPECT_FLOAT_EQ(stats.GetValue(code), value) << code;
            if (value == 0) {
                EXPECT_EQ(stats.GetStat(code), nullptr) << code;
                continue;
            }
            ASSERT_NE(stats.GetStat(code), nullptr) << code;
            EXPECT_EQ(stats.GetStat(code)->Def()->ID(), static_cast<int32_t>(value)) << code << ": this list's own definition";
        }
        EXPECT_EQ(stats.hpStat, stats.GetStat("Hp"));
        EXPECT_EQ(stats.atkStat, stats.GetStat("Atk"));
        EXPECT_EQ(stats.shieldStat, stats.GetStat("Shield"));
    }
    EXPECT_FLOAT_EQ(made[2]->GetValue("Hp"), 5) << "a later list leaves earlier stats as they were";
    EXPECT_FLOAT_EQ(made[0]->GetValue("Atk"), 2);
    made[0]->Clear();
    EXPECT_EQ(made[0]->GetStat("Hp"), nullptr);
    EXPECT_EQ(made[0]->hpStat, nullptr);
    EXPECT_FLOAT_EQ(made[1]->GetValue("Hp"), 1) << "clearing one leaves the others sharing its list";
}

// The stats read their definitions without owning them: whatever the caller drops and whichever
// list is laid out later, the definitions live exactly as long as stats made from them.
TEST(StatsTest, DefinitionsLiveAsLongAsTheStatsMadeFromThem) {
    auto definition = [](int32_t id, const char* code) {
        cb::tables::StatRow row;
        row.Id = id;
        row.CodeName = code;
        return std::make_shared<const StatDef>(row);
    };
    Stats stats;
    std::weak_ptr<const StatDef> watched;
    {
        const Stats::DefinitionList list = {definition(1, "Hp"), definition(2, "Atk")};
        watched = list[1];
        stats.Initialize(list);
    }
    Stats later;
    later.Initialize({definition(3, "Mana")});  // another list made after: a layout of its own
    ASSERT_FALSE(watched.expired());
    ASSERT_NE(stats.atkStat, nullptr);
    EXPECT_EQ(stats.atkStat->Def()->ID(), 2);
    EXPECT_EQ(stats.atkStat->CodeName(), "Atk");
    stats.Clear();
    EXPECT_TRUE(watched.expired()) << "nothing else holds the definitions once the stats are gone";
    EXPECT_EQ(later.GetStat("Mana")->Def()->ID(), 3);
}

// A creature's stats sit in one block that a later creature's stats of the same length may take
// over once the first are gone: each gets fresh stats, and a block never serves a list of
// another length nor two live stats at once.
// Stats "S0".."S<size-1>" with default values 1..size.
Stats::DefinitionList NumberedDefinitions(std::size_t size) {
    Stats::DefinitionList definitions;
    for (std::size_t i = 0; i < size; ++i) {
        cb::tables::StatRow row;
        row.Id = static_cast<int32_t>(i + 1);
        row.CodeName = "S" + std::to_string(i);
        row.DefaultValue = static_cast<float>(i + 1);
        definitions.push_back(std::make_shared<const StatDef>(row));
    }
    return definitions;
}

TEST(StatsTest, StatStorageServesOneLiveListOfItsLengthAtATime) {
    const auto list = NumberedDefinitions;
    const Stats::DefinitionList twenty = list(20);
    const Stats::DefinitionList three = list(3);
    auto made = std::make_unique<Stats>();
    made->Initialize(twenty);
    made->SetBonusValue("S4", "buff", 50);
    int32_t heard = 0;
    Subscription watch = made->GetStat("S4")->onValueChanged().Subscribe([&](core::Stat&, float, float) { ++heard; });
    made.reset();

    Stats again;
    again.Initialize(twenty);
    ASSERT_EQ(again.Gets().size(), 20u);
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_FLOAT_EQ(again.Gets()[i].Value(), static_cast<float>(i + 1)) << i;
        EXPECT_FLOAT_EQ(again.Gets()[i].BonusCount(), 0) << i;
    }
    again.SetDefaultValue("S4", 9);
    EXPECT_EQ(heard, 0) << "a handler of the stats that are gone hears nothing of the new ones";

    Stats beside;
    beside.Initialize(twenty);
    EXPECT_NE(beside.Gets().data(), again.Gets().data()) << "two live stats never share storage";

    const Stats::Stat* freed = beside.Gets().data();
    beside.Clear();
    Stats shorter;
    shorter.Initialize(three);
    ASSERT_EQ(shorter.Gets().size(), 3u);
    EXPECT_NE(shorter.Gets().data(), freed) << "a block of twenty stats is kept for a list of twenty";
    Stats longer;
    longer.Initialize(list(40));
    EXPECT_NE(longer.Gets().data(), freed) << "nor for a longer one";
    for (std::size_t i = 0; i < 40; ++i) longer.IncreaseDefaultValue("S" + std::to_string(i), 1000);
    EXPECT_FLOAT_EQ(longer.GetValue("S39"), 1040);
    EXPECT_FLOAT_EQ(shorter.GetValue("S2"), 3);
}

// Under AddressSanitizer a kept block is unaddressable until it is handed out again, so a stat
// read through a pointer that outlived its stats is reported instead of reading whatever stat
// the next creature keeps there. On a thread of its own, whose kept list starts empty.
TEST(StatsTest, AKeptStatBlockIsUnaddressableUnderAddressSanitizer) {
    if (!platform::async::detail::kFramePoolPoisons) GTEST_SKIP() << "only an AddressSanitizer build marks kept blocks";
    std::thread([] {
        const Stats::DefinitionList seven = NumberedDefinitions(7);
        Stats stats;
        stats.Initialize(seven);
        const Stats::Stat* first = stats.Gets().data();
        const auto* end = reinterpret_cast<const unsigned char*>(first + 7);
        EXPECT_FALSE(platform::async::detail::IsPoisoned(first));
        EXPECT_FALSE(platform::async::detail::IsPoisoned(end - 1));
        stats.Clear();
        EXPECT_TRUE(platform::async::detail::IsPoisoned(first));
        EXPECT_TRUE(platform::async::detail::IsPoisoned(end - 1));

        stats.Initialize(seven);
        ASSERT_EQ(stats.Gets().data(), first) << "kept, not freed: it serves the next list of its length";
        EXPECT_FALSE(platform::async::detail::IsPoisoned(first));
        EXPECT_FALSE(platform::async::detail::IsPoisoned(end - 1));
        EXPECT_FLOAT_EQ(stats.GetValue("S6"), 7);
    }).join();
}

TEST(StatsTest, StatOverrideSetsAPermanentBonus) {
    CombatBindings bindings;
    auto creature = MakeCreature("hero");
    StatOverride{"Hp", 15}.ChangeStats(*creature, 1.5f, 2.0f);
    EXPECT_FLOAT_EQ(creature->GetStats()->GetBonusValue("Hp", StatOverride::KEY), 22);  // 22.5 to even
    StatOverride{"Atk", 5}.ChangeStats(*creature, 1.5f, 2.0f);
    EXPECT_FLOAT_EQ(creature->GetStats()->GetValue("Atk"), 20);
    StatOverride{"Mana", 2}.ChangeStats(*creature);
    EXPECT_FLOAT_EQ(creature->GetStats()->GetValue("Mana"), 5);
    EXPECT_FLOAT_EQ(creature->GetStats()->hpStat->BaseValue(), 122) << "a permanent bonus counts in the base value";
    StatOverride{"Unknown", 9}.ChangeStats(*creature);  // the creature lacks it: nothing
}

TEST(StatsTest, UserStatsReplaceInsteadOfAdding) {
    CombatBindings bindings;
    std::vector<UserStatEntry> entries = {
        {"user_equip:Sword:0", "Atk", 7}, {"user_equip:Ring:1", "Atk", 3}, {"user_ability", "HpPercent", 10}, {"x", "Unknown", 99}};
    PlayerStatComposer::BindUserStats([&] { return entries; });
    auto stats = PlayerStatComposer::CreatePlayerStats();
    EXPECT_FLOAT_EQ(stats->GetValue("Atk"), 20);
    EXPECT_FLOAT_EQ(stats->GetValue("Hp"), 110);
    PlayerStatComposer::ApplyUserStats(stats.get());
    EXPECT_FLOAT_EQ(stats->GetValue("Atk"), 20);
    EXPECT_FLOAT_EQ(stats->GetValue("Hp"), 110);
    entries.pop_back();
    entries.erase(entries.begin());
    PlayerStatComposer::ApplyUserStats(stats.get());
    EXPECT_FLOAT_EQ(stats->GetValue("Atk"), 13) << "a contribution that is gone is withdrawn";
    PlayerStatComposer::BindUserStats({});
    PlayerStatComposer::ApplyUserStats(nullptr);
    StatCatalog::Bind({});
    EXPECT_TRUE(PlayerStatComposer::GetCatalog()->empty());
}

}  // namespace
}  // namespace cb::domain

namespace cb::domain {
namespace {

TEST(StatDefTest, ValueAndGainTexts) {
    cb::tables::StatRow row;
    row.CodeName = "Atk";
    row.DisplayName = "Attack";
    const StatDef plain(row);
    EXPECT_EQ(plain.ToValueString(2), "2");
    EXPECT_EQ(plain.ToGainString(5), "Attack +5");
    row.IsPercentType = true;
    const StatDef percent(row);
    EXPECT_EQ(percent.ToValueString(1234.5f), "1,234.5%");
}

}  // namespace
}  // namespace cb::domain
