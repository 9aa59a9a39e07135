/*
 * Checks how one equipment piece turns its table row, together with a grade, grade level, level
 * and promotion tier, into stats, a relic and an icon. GetBaseStats covers the row's own values
 * and their growth, and GetStats adds the stat unlocks that the grade and grade level have opened.
 * The unlocks are parsed from text cells into EquipGradeAttribute, whose IsLock decides what
 * counts as open. The piece keeps no progress of its own here: the tests pass grade and levels
 * with each call. The icon test also binds the global IconAtlas and has to release it again.
 */
#include <gtest/gtest.h>

#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "tests/fixtures/EquipFixture.h"
#include "domain/creature/StatDef.h"
#include "domain/relic/Relics.h"
#include "core/pool/IconAtlas.h"
#include "domain/equip/Equip.h"
#include "domain/equip/EquipGradeAttribute.h"

namespace cb::domain {
namespace {

using cb::tables::EquipType;
using cb::text::Grade;
using profile::testing::EquipTables;

// An empty optional means that the stat must be missing from the result, which is not the same as
// being present with value 0.
struct StatCase {
    const char* code;
    Grade grade;
    int32_t gradeLevel;
    int32_t level;
    int32_t tier;
    std::optional<int32_t> atk;
    std::optional<int32_t> hp;
};

TEST(EquipStatsTest, BaseStatsFollowTypeGradeLevelsAndPromotions) {
    EquipTables tables;
    // W1 starts from 8 Atk. At grade A and level 3 that is 8 * 1.5 = 12 plus two level terms of 5,
    // giving 22. Tier 4 at grade C adds 7 for each of the rows 10, 20 and 30, so 8 + 21 = 29.
    const StatCase cases[] = {
        {"W1", Grade::C, 0, 1, 0, 8, std::nullopt},
        {"A1", Grade::C, 0, 1, 0, std::nullopt, 40},
        {"AC1", Grade::C, 0, 1, 0, 4, 20},
        // Grade A with the default multipliers: m = 1.5.
        {"W1", Grade::A, 0, 1, 0, 12, std::nullopt},
        // Grade level 2 at grade C: m = 1.1; 8.8 rounds to 9.
        {"W1", Grade::C, 2, 1, 0, 9, std::nullopt},
        // Level 11 adds the rows 1 to 10 (3 each).
        {"W1", Grade::C, 0, 11, 0, 38, std::nullopt},
        // Promotion tier 2 adds the gains of rows 10 and 20 (7 each).
        {"W1", Grade::C, 0, 1, 2, 22, std::nullopt},
        // m = 1.5: every level term 4.5 rounds to 5 on its own (a rounded sum would give 21).
        {"W1", Grade::A, 0, 3, 0, 22, std::nullopt},
        {"A1", Grade::A, 0, 3, 0, std::nullopt, 90},
        // A tier whose row is missing (level 40) adds nothing.
        {"W1", Grade::C, 0, 1, 4, 29, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " grade " + std::to_string(static_cast<int>(c.grade)) + " gl " +
                     std::to_string(c.gradeLevel) + " level " + std::to_string(c.level) + " tier " +
                     std::to_string(c.tier));
        const auto stats = tables.Piece(c.code)->GetBaseStats(&tables.source, c.grade, c.gradeLevel, c.level, c.tier);
        EXPECT_EQ(StatValueOf(stats, "Atk"), c.atk);
        EXPECT_EQ(StatValueOf(stats, "Hp"), c.hp);
    }
}

TEST(EquipStatsTest, HoldStatScalesWithGradeAndRoundsHalfUp) {
    EquipTables tables;
    const auto piece = tables.Piece("H1");
    // The hold stat has its own grade scaling: at grade A it is tripled, as the unlock test below
    // shows, while Atk grows by half.
    EXPECT_EQ(StatValueOf(piece->GetBaseStats(&tables.source, Grade::C, 0, 1, 0), "CriPercent"), 2);  // R(1.5)
    EXPECT_EQ(StatValueOf(piece->GetBaseStats(&tables.source, Grade::B, 0, 1, 0), "CriPercent"), 3);
}

TEST(EquipStatsTest, ConfiguredMultipliersReplaceTheDefaultsAndBadValuesKeepThem) {
    auto rows = profile::testing::EquipRows();
    rows.GameConfig = {};
    cb::tables::GameConfigRow grade;
    grade.Key = "Equip_Grade_StatMul";
    grade.Value = "0.5";
    cb::tables::GameConfigRow level;
    level.Key = "Equip_GradeLevel_StatMul";
    // This text is not a number, so the grade level step stays at its default of 0.05 while the
    // grade step is taken from the other row.
    level.Value = "lots";
    rows.GameConfig = {grade, level};
    EquipTables tables(std::move(rows));
    // m = 0.5 * 2 + 1 + 0.05 * 2 = 2.1 -> 16.8 -> 17.
    EXPECT_EQ(StatValueOf(tables.Piece("W1")->GetBaseStats(&tables.source, Grade::A, 2, 1, 0), "Atk"), 17);
}

TEST(EquipStatsTest, WithoutTablesOrWithAnUnknownTypeNothingIsAdded) {
    EquipTables tables;
    EXPECT_TRUE(tables.Piece("W1")->GetStats(nullptr, Grade::S, 0, 10, 1).empty());
    // A source that exists but has no tables behind it must behave like a null source.
    cb::catalog::SpecEquipSource empty(nullptr);
    EXPECT_TRUE(tables.Piece("W1")->GetStats(&empty, Grade::S, 0, 10, 1).empty());

    // Works on a copy of the row, whose type is then set to a value that is none of the known
    // kinds. Level 5 and tier 1 would normally bring growth terms, so an empty result shows that
    // these are skipped as well.
    auto row = tables.Piece("W1")->Row();
    row.Type = static_cast<EquipType>(7);
    const Equip odd(row);
    EXPECT_TRUE(odd.GetBaseStats(&tables.source, Grade::A, 0, 5, 1).empty());
}

TEST(EquipStatsTest, StatUnlocksOpenFromTheirGradeAndGradeLevel) {
    EquipTables tables;
    const auto piece = tables.Piece("H1");
    const auto closed = piece->GetStats(&tables.source, Grade::A, 1, 1, 0);
    EXPECT_EQ(StatValueOf(closed, "CriPercent"), 5);  // the hold stat only: R(1.5 * 3)
    // Grade level 2 opens the (A, 2) unlock of 5 CriPercent, which is added to the hold stat: 5 +
    // 5 = 10.
    EXPECT_EQ(StatValueOf(piece->GetStats(&tables.source, Grade::A, 2, 1, 0), "CriPercent"), 10);
    // At S every unlock up to S is open; the Atk unlock adds to the base attack.
    const auto s = piece->GetStats(&tables.source, Grade::S, 0, 1, 0);
    const auto base = piece->GetBaseStats(&tables.source, Grade::S, 0, 1, 0);
    EXPECT_EQ(StatValueOf(s, "Atk"), *StatValueOf(base, "Atk") + 4);
}

TEST(EquipStatsTest, CurrentRelicIsTheHighestOpenUnlockThatResolvesElseTheDefault) {
    EquipTables tables;
    const auto piece = tables.Piece("H1");
    struct Case {
        Grade grade;
        int32_t gradeLevel;
        const char* relic;
    } cases[] = {
        {Grade::C, 0, "R_DEF"},
        {Grade::A, 1, "R_DEF"},  // (A, 2) is closed for (A, 1)
        {Grade::A, 2, "R_A2"},
        {Grade::S, 0, "R_S0"},
        // The highest open unlock names no relic: the row's default, not the next lower one.
        {Grade::SS, 0, "R_DEF"},
    };
    for (const auto& c : cases) {
        const auto relic = piece->GetCurrentRelic(&tables.source, c.grade, c.gradeLevel);
        // Ends the test on a null relic, since the next statement dereferences it.
        ASSERT_NE(relic, nullptr);
        EXPECT_EQ(relic->CodeName(), c.relic) << static_cast<int>(c.grade) << "/" << c.gradeLevel;
    }
    // A piece whose row names no relic yields null even at a high grade, so callers have to expect
    // null.
    EXPECT_EQ(tables.Piece("W1")->GetCurrentRelic(&tables.source, Grade::SSS, 9), nullptr);
}

TEST(EquipGradeAttributeTest, ParsesBothVariantsAndRefusesBadCells) {
    // The cell is accepted with or without the surrounding brackets; the relic cell below has
    // none.
    const auto stat = EquipGradeAttribute::Parse("[Stat,A,2,CriPercent,5]");
    ASSERT_TRUE(stat);
    EXPECT_EQ(*stat, EquipGradeAttribute(StatUnlock{Grade::A, 2, "CriPercent", 5}));
    const auto relic = EquipGradeAttribute::Parse("Relic,SS,1,R_A2");
    ASSERT_TRUE(relic);
    EXPECT_EQ(*relic, EquipGradeAttribute(RelicUnlock{Grade::SS, 1, "R_A2"}));
    EXPECT_NE(stat->Hash(), relic->Hash());
    EXPECT_EQ(relic->ToString(), "RelicUnlock { Grade = SS, GradeLevel = 1, RelicCode = R_A2 }");
    // The refused cells cover an unknown grade, a grade level and a value that are not numbers,
    // and an unknown kind of unlock.
    for (const char* bad : {"Stat,Z,0,Atk,1", "Stat,A,x,Atk,1", "Stat,A,0,Atk,many", "Skill,A,0,X", ""}) {
        EXPECT_FALSE(EquipGradeAttribute::Parse(bad)) << bad;
    }
}

// Grade decides first and grade level only breaks a tie. Against an unlock at (A, 2), the pair (B,
// 9) stays locked despite its high grade level, and (S, 0) is open despite its low one.
TEST(EquipGradeAttributeTest, IsLockComparesGradeFirstThenGradeLevel) {
    const EquipGradeAttribute unlock(RelicUnlock{Grade::A, 2, "R"});
    EXPECT_TRUE(unlock.IsLock(Grade::A, 1));
    EXPECT_FALSE(unlock.IsLock(Grade::A, 2));
    EXPECT_FALSE(unlock.IsLock(Grade::S, 0));
    EXPECT_TRUE(unlock.IsLock(Grade::B, 9));
}

TEST(EquipTest, GradeAttributesLeaveOutCellsThatDoNotParse) {
    EquipTables tables;
    EXPECT_EQ(tables.Piece("H1")->GradeAttributes().size(), 5u);  // "Stat,Z,..." is left out
    EXPECT_EQ(tables.Piece("H1")->Icon().ToString(), "EquipIcon/H1");
    EXPECT_EQ(tables.Piece("H1")->DisplayName(), "name of H1");
}

TEST(EquipTest, IconSpriteFallsBackToTheGradeZeroArt) {
    class NamedSprite final : public cb::core::IIconSprite {
    public:
        explicit NamedSprite(std::string name) : name_(std::move(name)) {}
        std::string_view Name() const override { return name_; }

    private:
        std::string name_;
    };
    // The atlas holds "H1" itself and only the grade-zero art "W1_0" of the weapon.
    std::vector<std::string> asked;
    // The return type is spelled out because the branches return a shared pointer to NamedSprite
    // and a null pointer, which would not deduce to one type. The lambda records each request, so
    // the test can tell how many lookups were made.
    cb::core::IconAtlas::Bind([&](std::string_view atlas, std::string_view name) -> cb::core::IconSpritePtr {
        asked.push_back(std::string(atlas) + "/" + std::string(name));
        if (atlas == "EquipIcon" && (name == "H1" || name == "W1_0")) return std::make_shared<NamedSprite>(std::string(name));
        return nullptr;
    });
    EquipTables tables;
    const auto h1 = tables.Piece("H1")->IconSprite();
    ASSERT_TRUE(h1);
    EXPECT_EQ(h1->Name(), "H1");
    // A hit on the plain code ends the search at once, without asking for the grade-zero name.
    EXPECT_EQ(asked, (std::vector<std::string>{"EquipIcon/H1"}));
    const auto w1 = tables.Piece("W1")->IconSprite();
    ASSERT_TRUE(w1);
    EXPECT_EQ(w1->Name(), "W1_0");
    EXPECT_FALSE(tables.Piece("A1")->IconSprite());
    // The bound lambda refers to the local vector, so it must be released before the test returns.
    // Without a binding even H1, found above, has no sprite.
    cb::core::IconAtlas::Bind({});
    EXPECT_FALSE(tables.Piece("H1")->IconSprite());
}

}  // namespace
}  // namespace cb::domain
