/*
 * Checks the GameCalc, GameColor and GameScript functions against small hand-made inputs with
 * results worked out by hand. The combat tests fill a stats container with weights and values and
 * pass its address, or null, to GameCalc; the reward and grade-up tests read equipment tables from
 * a shared fixture instead. Item gains point at stat definitions owned by the container, so it has
 * to outlive them. Many cases sit on an edge: ties in rounding, missing stats, null sources,
 * malformed cells and enumeration values out of range.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/fixtures/EquipFixture.h"
#include "core/stat/Stat.h"
#include "domain/creature/StatDef.h"
#include "platform/base/Log.h"
#include "domain/calc/GameCalc.h"
#include "domain/calc/GameColor.h"
#include "domain/calc/GameScript.h"
#include "domain/calc/ICombatStats.h"

namespace cb::domain {
namespace {

using cb::text::Grade;
using profile::testing::StatRow;

// A stats container of stats made from stat rows, each at its value.
class FakeStats final : public ICombatStats {
public:
    // Row ids count up from 1 in the order of adding. The stat and defs_ share one definition, so
    // a pointer from Def describes the very stat that Find returns for that code.
    void Add(std::string code, int32_t combatScore, float value) {
        auto def = std::make_shared<const cb::domain::StatDef>(StatRow(static_cast<int32_t>(stats_.size() + 1), code, combatScore));
        defs_.push_back(def);
        auto stat = std::make_unique<cb::core::Stat>(def);
        stat->SetDefaultValue(value);
        stats_.push_back(std::move(stat));
    }
    const cb::core::Stat* Find(std::string_view code) const override {
        for (const auto& stat : stats_) {
            if (stat->CodeName() == code) return stat.get();
        }
        return nullptr;
    }
    std::vector<const cb::core::Stat*> All() const override {
        std::vector<const cb::core::Stat*> out;
        for (const auto& stat : stats_) out.push_back(stat.get());
        return out;
    }
    float CombatBaseHp() const override { return baseHp; }
    const cb::domain::StatDef* Def(std::string_view code) const {
        for (const auto& def : defs_) {
            if (def->CodeName() == code) return def.get();
        }
        return nullptr;
    }

    // Kept apart from the "Hp" stat, so a test can give the two different values and show which
    // one a formula reads.
    float baseHp = 0.0f;

private:
    // Def hands out raw pointers into these definitions; they stay valid as long as the container
    // lives, even when the vector grows, because the objects themselves don't move.
    std::vector<std::shared_ptr<const cb::domain::StatDef>> defs_;
    std::vector<std::unique_ptr<cb::core::Stat>> stats_;
};

TEST(GameCalcTest, CombatPowerWeighsAttackHpAndOtherStats) {
    FakeStats stats;
    stats.Add("Atk", 2, 10.0f);
    stats.Add("AtkPercent", 0, 50.0f);
    stats.Add("Final_Atk", 0, 100.0f);
    stats.Add("Hp", 1, 999.0f);  // the HP term reads the combat base HP, not this value
    stats.Add("HpPercent", 0, 10.0f);
    stats.Add("CriPercent", 3, 10.0f);
    // With weight 0 the value 50 adds nothing, so the total stays 60 + 110 + 30 = 200.
    stats.Add("Evas", 0, 50.0f);
    stats.baseHp = 100.0f;
    // atk 10 * 1.5 * 2 = 30, weight 2 -> 60; hp 100 * 1.1 = 110, weight 1; Cri 10 * 3 = 30.
    EXPECT_EQ(GameCalc::GetCombatValue(&stats), 200);
    EXPECT_FLOAT_EQ(GameCalc::GetEffectiveAtk(&stats), 30.0f);
    EXPECT_FLOAT_EQ(GameCalc::GetEffectiveHp(&stats), 110.0f);
    // The same attack figures passed directly as base, percent and final percent: 10 * (1 + 0.5) *
    // (1 + 1.0) = 30.
    EXPECT_FLOAT_EQ(GameCalc::EffectiveStat(10.0f, 50.0f, 100.0f), 30.0f);
    // An unknown stat reads as 0 rather than failing, and a null container likewise gives a score
    // of 0 below.
    EXPECT_EQ(GameCalc::StatValue(&stats, "Nope"), 0.0f);
    EXPECT_EQ(GameCalc::CombatScore(&stats, "Atk"), 2);
    EXPECT_EQ(GameCalc::CombatScore(nullptr, "Atk"), 0);
}

TEST(GameCalcTest, CombatPowerRoundsHalfToEvenAndIsAtLeastOne) {
    // With both weights at 1, power is cri + baseHp, rounded and then raised to at least 1. The
    // ties show the rounding: 2.5 goes down to 2 but 3.5 goes up to 4, where rounding halves up
    // would give 3 and 4. Both -10 and 0.4 end at the floor of 1.
    struct Case {
        float cri;
        float baseHp;
        int64_t power;
    } cases[] = {
        {0.0f, 2.5f, 2}, {0.0f, 3.5f, 4}, {0.0f, 0.0f, 1}, {-10.0f, 0.0f, 1}, {0.0f, 0.4f, 1},
    };
    for (const auto& c : cases) {
        FakeStats stats;
        // Supplies the weight of the HP term; the value 0 has no effect, since the base comes from
        // baseHp.
        stats.Add("Hp", 1, 0.0f);
        stats.Add("CriPercent", 1, c.cri);
        stats.baseHp = c.baseHp;
        EXPECT_EQ(GameCalc::GetCombatValue(&stats), c.power) << c.cri << " " << c.baseHp;
    }
    EXPECT_EQ(GameCalc::GetCombatValue(nullptr), 1);
}

// Attack 5000 with weight 0 contributes nothing, which leaves the HP term 10 * 1 = 10.
TEST(GameCalcTest, AttackWithoutCombatScoreDoesNotCount) {
    FakeStats stats;
    stats.Add("Atk", 0, 5000.0f);
    stats.Add("Hp", 1, 0.0f);
    stats.baseHp = 10.0f;
    EXPECT_EQ(GameCalc::GetCombatValue(&stats), 10);
}

TEST(GameCalcTest, ItemCombatValueSumsGainsPerStatAndSkipsUndefinedOnes) {
    FakeStats stats;
    stats.Add("Atk", 2, 10.0f);
    stats.Add("Hp", 1, 0.0f);
    stats.Add("CriPercent", 3, 0.0f);
    stats.baseHp = 100.0f;
    const auto* atk = stats.Def("Atk");
    // The two attack gains add up to 12, times weight 2 is 24. The pair without a definition is
    // skipped, so its 1000 leaves no trace.
    const ItemStatGain twoPairs[] = {{atk, 5.0f}, {atk, 7.0f}, {nullptr, 1000.0f}};
    const ItemStatGain onePair[] = {{atk, 12.0f}};
    EXPECT_EQ(GameCalc::GetItemCombatValue(&stats, twoPairs), 24);
    EXPECT_EQ(GameCalc::GetItemCombatValue(&stats, twoPairs), GameCalc::GetItemCombatValue(&stats, onePair));
    const ItemStatGain cri[] = {{stats.Def("CriPercent"), 10.0f}};
    EXPECT_EQ(GameCalc::GetItemCombatValue(&stats, cri), 30);
    // No gains, or no container, gives 0: the floor of 1 applies to total power and not to the
    // value of an item.
    EXPECT_EQ(GameCalc::GetItemCombatValue(&stats, {}), 0);
    EXPECT_EQ(GameCalc::GetItemCombatValue(nullptr, onePair), 0);
}

// Brackets are optional, even a lone closing one, spaces around fields are trimmed, and the kind
// and grade ignore case. Surplus currency fields are ignored, so "7, 99, x" still yields 7. A
// missing or blank fourth equip field means 0, while a non-numeric one rejects the cell, as do an
// unknown id, grade, currency or kind.
TEST(GameCalcTest, SimpleRewardCells) {
    profile::testing::EquipTables tables;
    const auto* s = &tables.source;
    struct Case {
        const char* cell;
        std::optional<text::ObtainableItem> item;
    } cases[] = {
        {"[Currency,Coin,100]", text::ObtainableItem(text::CurrencyObtain("Coin", 100))},
        {"currency, Coin , 7, 99, x", text::ObtainableItem(text::CurrencyObtain("Coin", 7))},
        {"[equip,W1,s]", text::ObtainableItem::FromEquip("W1", Grade::S, 0)},
        {"Equip,W1,A,3]", text::ObtainableItem::FromEquip("W1", Grade::A, 3)},
        {"Equip,W1,A, ", text::ObtainableItem::FromEquip("W1", Grade::A, 0)},
        {"Equip,W1,A,x", std::nullopt},
        {"Equip,W1,Q", std::nullopt},
        {"Equip,W9,A", std::nullopt},
        {"Equip,W1", std::nullopt},
        {"Currency,Gold,1", std::nullopt},
        {"Currency,Coin,lots", std::nullopt},
        {"Card,C1,1", std::nullopt},
        {"Coin", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(GameCalc::GetObtainableItemToSpecData(s, c.cell), c.item) << c.cell;
    // A bad cell keeps its place as an empty optional, so results line up with the input by index.
    const std::vector<std::string> cells{"Currency,Coin,1", "bad"};
    const auto list = GameCalc::GetObtainableItemToSpecData(s, cells);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0]);
    EXPECT_FALSE(list[1]);
}

TEST(GameCalcTest, EquipGradeUpTable) {
    profile::testing::EquipTables tables;
    const auto* s = &tables.source;
    // The lookup goes by grade and step together: C at 0 leads to B at 1, while C at 1 has no
    // upgrade.
    EXPECT_EQ(GameCalc::GetEquipGradeUpResult(s, Grade::C, 0), std::make_pair(Grade::B, 1));
    EXPECT_TRUE(GameCalc::CanEquipGradeUp(s, Grade::C, 0));
    EXPECT_FALSE(GameCalc::CanEquipGradeUp(s, Grade::C, 1));
    EXPECT_FALSE(GameCalc::CanEquipGradeUp(nullptr, Grade::C, 0));
    const auto ingredients = GameCalc::GetEquipGradeUpIngredients(s, Grade::C, 0);
    // Stops the test before the optional is dereferenced; a grade without an upgrade, such as SSS
    // below, returns it empty.
    ASSERT_TRUE(ingredients);
    ASSERT_EQ(ingredients->size(), 2u);
    EXPECT_TRUE((*ingredients)[0].MustSame);
    EXPECT_FALSE((*ingredients)[1].MustSame);
    EXPECT_FALSE(GameCalc::GetEquipGradeUpIngredients(s, Grade::SSS, 0));
}

// C has the same colour as the fallback, so the values 9 and -1 are what show that numbers outside
// the range are handled on both sides.
TEST(GameColorTest, GradeColoursWithTheNormalColourOutsideOneToFive) {
    EXPECT_EQ(GameColor::GetColor(Grade::C), "#534742FF");
    EXPECT_EQ(GameColor::GetColor(static_cast<Grade>(9)), "#534742FF");
    EXPECT_EQ(GameColor::GetColor(static_cast<Grade>(-1)), "#534742FF");
    EXPECT_EQ(GameColor::GetColor(Grade::A), "#1E71BBFF");
    EXPECT_EQ(GameColor::GetColor(Grade::SS), GameColor::GetColor(Grade::SSS));
}

TEST(GameScriptTest, KeysOfTheEnumerationsAndNothingOutsideThem) {
    // The key's last part need not match the enumerator: SSS maps to "Ultimate".
    EXPECT_EQ(GameScript::GetScriptKey(Grade::SSS), "Code.Grade.Ultimate");
    EXPECT_EQ(GameScript::GetScriptKey(static_cast<Grade>(6)), "");
    EXPECT_EQ(GameScript::GetScript(static_cast<Grade>(6)), "");
    EXPECT_EQ(GameScript::GetScriptKey(cb::tables::CardCategory::Event), "Code.CardCategory.Event");
    EXPECT_EQ(GameScript::GetScriptKey(static_cast<cb::tables::CardCategory>(6)), "");
    EXPECT_EQ(GameScript::GetScriptKey(cb::tables::CardExecuteType::Fortify), "Code.CardType.Fortify");
    EXPECT_EQ(GameScript::GetScriptKey(cb::tables::EquipType::Accessory), "Code.EquipType.Accessory");
}

TEST(GameScriptTest, AnEquipmentTypeOutsideTheEnumerationGivesNoTextAndAWarning) {
    // Has to exist before the call below so that the warning lands in it.
    cb::log::LogCapture capture;
    EXPECT_EQ(GameScript::GetScript(static_cast<cb::tables::EquipType>(3)), "");
    // Guards the indexing that follows and also pins the count: one bad value logs one entry, not
    // several.
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].Severity, cb::log::Level::Warning);
    EXPECT_NE(capture.Entries()[0].Message.find("[GameScript]"), std::string::npos);
}

}  // namespace
}  // namespace cb::domain
