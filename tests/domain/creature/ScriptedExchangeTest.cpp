// A hero and an enemy built from the shipped stat table's rows alone (no window, no assets)
// fight a scripted exchange of hits through their attack states on the virtual clock.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "domain/creature/Enemy.h"
#include "domain/creature/Player.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "tests/fixtures/CreatureFixture.h"
#include "support/SourceTree.h"

namespace cb::domain {
namespace {

using test::RecordingBattle;
using test::ScriptedRolls;

// The stat definitions of content/tables/Stat.json, as the table lookup builds them.
std::shared_ptr<const StatCatalog::List> ShippedStats() {
    std::ifstream file(cb::testsupport::SourceDir() + "/content/tables/Stat.json");
    const nlohmann::json rows = nlohmann::json::parse(file);
    auto list = std::make_shared<StatCatalog::List>();
    for (const auto& item : rows) {
        cb::tables::StatRow row;
        row.Id = item.at("Id").get<int32_t>();
        row.CodeName = item.at("CodeName").get<std::string>();
        row.DisplayName = item.at("DisplayName").get<std::string>();
        row.IsPercentType = item.at("IsPercentType").get<bool>();
        row.MaxValue = item.at("MaxValue").get<float>();
        row.MinValue = item.at("MinValue").get<float>();
        row.DefaultValue = item.at("DefaultValue").get<float>();
        row.CombatValue = item.at("CombatValue").get<int32_t>();
        list->push_back(std::make_shared<const StatDef>(row));
    }
    return list;
}

class ScriptedExchangeTest : public ::testing::Test {
protected:
    ScriptedExchangeTest() {
        StatCatalog::BindList(ShippedStats());
        battle.battleRandom.Inject(BattleRoll::Hit, &rolls);
    }
    ~ScriptedExchangeTest() override {
        StatCatalog::Bind({});
    }

    // Pushes the attack state with the hit count and lets each hit land on the target.
    void Attack(Creature& attacker, Creature& target, int hits, float value) {
        auto onHit = attacker.AttackState->OnAttackAction.Subscribe([&](Creature& self) { self.ApplyDamage(&target, value); });
        bool ended = false;
        auto onEnd = attacker.AttackState->OnAttackEnd.Subscribe([&](Creature& self) {
            ended = true;
            self.GetCreatureHandler().Push(self, self.IdleState);
        });
        attacker.AttackState->SetHitCount(hits);
        attacker.GetCreatureHandler().Push(attacker, attacker.AttackState);
        ASSERT_TRUE(clock.RunUntil([&] { return ended; }));
    }

    ScriptedRolls rolls;
    RecordingBattle battle;
    platform::loop::FrameLoop loop{60};
    platform::loop::VirtualClock clock{loop};
};

TEST_F(ScriptedExchangeTest, HeroAndEnemyTradeHitsUntilTheEnemyFalls) {
    HeadlessCreatureView heroView, enemyView;
    auto hero = std::make_unique<Player>();
    hero->Construct(&battle);
    hero->SetView(heroView.View());
    hero->Initialize();
    (void)hero->Spawn("");
    battle.hero = hero.get();

    battle.owned.push_back(std::make_unique<Enemy>());
    auto* enemy = static_cast<Enemy*>(battle.owned.back().get());
    enemy->EnemyTypeCode = "Slime";
    enemy->Construct(&battle);
    enemy->SetView(enemyView.View());
    enemy->Initialize();
    (void)enemy->Spawn("Slime");
    // What the enemy spawner sets from the enemy's row: HP and attack.
    enemy->GetStats()->SetDefaultValue("Hp", 45);
    enemy->GetStats()->SetDefaultValue("Atk", 8);
    enemy->SetCurrentHp(45);
    platform::engine::Ref<Creature> enemyRef(enemy);

    ASSERT_FLOAT_EQ(hero->MaxHp(), 70);
    // Rolls per hit: hit, evasion, critical. A roll of 50 fails every chance of 50 or less.
    // Hero: two hits of 150 % of attack 10; the second rolls 4.9, below the table's critical
    // rate of 5, and crits with the table's critical damage of 50 %.
    rolls.rolls = {10, 50, 50, 10, 50, 4.9};
    Attack(*hero, *enemy, 2, 150);
    EXPECT_FLOAT_EQ(enemy->CurrentHp(), 45 - 15 - 22);  // 15, then 15 x 1.5 = 22.5 to even
    EXPECT_EQ(heroView.visual.localPosition, (Vector3{0, 0, 0}));

    // Enemy: one hit on the hero, who raised a shield of 5 first.
    hero->ShieldHandler().AddShield(5, hero.get(), false);
    rolls.rolls = {10, 50, 50};
    Attack(*enemy, *hero, 1, 100);
    EXPECT_FLOAT_EQ(hero->CurrentHp(), 67);  // 8 - 5 shield
    EXPECT_FLOAT_EQ(hero->ShieldHandler().Shield(), 0);

    // Hero: the finishing blow (10 on the 8 left).
    rolls.rolls = {10, 50, 50};
    Attack(*hero, *enemy, 1, 100);
    EXPECT_TRUE(enemy->IsDying());
    clock.RunUntilIdle();
    EXPECT_TRUE(enemy->IsDestroyed());
    EXPECT_FLOAT_EQ(enemy->CurrentHp(), 0);
    battle.EndFrame();  // frees the enemy: only the weak handle may be read from here on
    EXPECT_TRUE(enemyRef.IsDestroyed());

    // The hero spawns without a name and the enemy shows its (untranslated, empty) localized name.
    EXPECT_EQ(battle.log.lines,
              (std::vector<std::string>{"damage > 15", "damage > 22", "shield  5", "damage > 8", "death ", "damage > 10"}));
    EXPECT_TRUE(hero->IsAlive());
}

}  // namespace
}  // namespace cb::domain
