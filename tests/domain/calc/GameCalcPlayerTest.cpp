#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "domain/card/CardKeywords.h"
#include "domain/creature/Player.h"
#include "domain/creature/StatCatalog.h"
#include "domain/creature/StatDef.h"
#include "domain/creature/Stats.h"
#include "domain/calc/GameCalc.h"
#include "domain/calc/StatsCombatView.h"
#include "tests/fixtures/EquipFixture.h"

namespace cb::domain {
namespace {

using cb::domain::StatCatalog;
using cb::domain::StatDef;

// The stat table the player creature spawns with: attack and HP weighted 2 and 1, HP percent
// unweighted, critical chance weighted 3.
class PlayerCombatTest : public ::testing::Test {
protected:
    PlayerCombatTest() {
        auto list = std::make_shared<StatCatalog::List>();
        const struct {
            const char* code;
            int32_t score;
            float value;
        } rows[] = {{"Hp", 1, 100.0f}, {"Atk", 2, 10.0f}, {"HpPercent", 0, 0.0f}, {"CriPercent", 3, 10.0f}};
        int32_t id = 1;
        for (const auto& r : rows) {
            auto row = profile::testing::StatRow(id++, r.code, r.score);
            row.DefaultValue = r.value;
            list->push_back(std::make_shared<const StatDef>(row));
        }
        defs_ = list;
        StatCatalog::BindList(list);
    }
    ~PlayerCombatTest() override { StatCatalog::Bind({}); }

    const StatDef* Def(std::string_view code) const {
        for (const auto& def : *defs_) {
            if (def->CodeName() == code) return def.get();
        }
        return nullptr;
    }

    std::shared_ptr<const StatCatalog::List> defs_;
    cb::domain::Player player;
};

TEST_F(PlayerCombatTest, CombatPowerOfThePlayerReadsItsStatsWithTheCombatBaseHp) {
    // Before the spawn the player has no stats: the least power and no gain from items.
    EXPECT_EQ(GameCalc::GetCombatValue(player), 1);
    const ItemStatGain none[] = {{nullptr, 5.0f}};
    EXPECT_EQ(GameCalc::GetItemCombatValue(player, none), 0);

    player.Initialize();
    (void)player.Spawn("");
    ASSERT_NE(player.GetStats(), nullptr);
    // HP +50 %: the HP stat becomes 150, but the HP term multiplies the base 100 once.
    player.GetStats()->SetDefaultValue("HpPercent", 50.0f);
    player.GetStats()->ApplyEffectiveHpBonus();
    ASSERT_FLOAT_EQ(player.GetStats()->GetValue("Hp"), 150.0f);
    // attack 10 * 2 + HP 100 * 1.5 * 1 + critical 10 * 3.
    EXPECT_EQ(GameCalc::GetCombatValue(player), 200);
    const StatsCombatView view(player.GetStats());
    EXPECT_EQ(GameCalc::GetCombatValue(&view), 200);
    EXPECT_FLOAT_EQ(GameCalc::GetEffectiveHp(&view), 150.0f);

    const ItemStatGain gains[] = {{Def("Atk"), 5.0f}, {Def("Hp"), 10.0f}, {Def("CriPercent"), 1.0f}};
    // 5 * 2 + 10 * 1.5 + 1 * 3.
    EXPECT_EQ(GameCalc::GetItemCombatValue(player, gains), 28);
    EXPECT_EQ(GameCalc::GetItemCombatValue(player, {}), 0);
}

TEST_F(PlayerCombatTest, ANullStatsViewIsAnEmptyContainer) {
    const StatsCombatView view(nullptr);
    EXPECT_EQ(view.Find("Atk"), nullptr);
    EXPECT_TRUE(view.All().empty());
    EXPECT_EQ(view.CombatBaseHp(), 0.0f);
    EXPECT_EQ(GameCalc::GetCombatValue(&view), 1);
}

TEST(GameCalcKeywordsTest, OneInstanceOfEveryKeywordClassInTheTooltipOrder) {
    const auto& keywords = GameCalc::GetCardKeywords();
    const std::vector<std::string> expected{"CKeyDispose",        "CKeyExtinction", "CKeyPreservation",
                                            "CKeyRestrict",       "CKeyRoyalPalanquin", "CKeySplit",
                                            "CKeyUnavailable",    "CKeyVanguard",   "CKeyVolatile"};
    ASSERT_EQ(keywords.size(), expected.size());
    std::set<const cb::domain::CardKeyword*> distinct;
    for (size_t i = 0; i < keywords.size(); ++i) {
        ASSERT_NE(keywords[i], nullptr);
        EXPECT_EQ(keywords[i]->TypeName(), expected[i]);
        distinct.insert(keywords[i]);
    }
    EXPECT_EQ(distinct.size(), expected.size());
    // The class behind each name is the keyword itself (its rules answer as that class does).
    EXPECT_NE(dynamic_cast<const cb::domain::CKeyVolatile*>(keywords.back()), nullptr);
    EXPECT_NE(dynamic_cast<const cb::domain::CKeyDispose*>(keywords.front()), nullptr);
    // Built once: every call hands out the same instances.
    EXPECT_EQ(&GameCalc::GetCardKeywords(), &keywords);
    EXPECT_EQ(GameCalc::GetCardKeywords()[3], keywords[3]);
}

}  // namespace
}  // namespace cb::domain
