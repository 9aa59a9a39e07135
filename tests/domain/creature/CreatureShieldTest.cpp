// Shield kept in the Shield stat: gains with the shield-taken cut, absorption, clearing.

#include <gtest/gtest.h>

#include "domain/creature/Creature.h"
#include "tests/fixtures/CreatureFixture.h"

namespace cb::domain {
namespace {

using test::CombatBindings;
using test::MakeCreature;
using test::RecordingBattle;

// Checks how a creature gains, spends and loses shield, which lives in its Shield stat. A gain is
// cut by the ReducedShield percentage before it is added, and a hit uses up the shield before the
// rest reaches HP. The tests set the stats first, then call the shield handler or TakeDamage, and
// read back the shield, the HP and what the shared battle recorded.
class CreatureShieldTest : public ::testing::Test {
protected:
    CombatBindings bindings;
    // As a fixture member it is built before the creatures that point to it and outlives them,
    // since they are locals of the test bodies.
    RecordingBattle battle;
};

TEST_F(CreatureShieldTest, AddShieldCases) {
    const struct {
        const char* Name;
        // A percentage: 30 leaves 10 * (1 - 30 / 100) = 7, and anything above 100 counts as 100.
        float ReducedShield;
        float Amount;
        bool Dead;
        float Expected;
    } cases[] = {
        {"plain", 0, 10, false, 10},
        {"reduced 30 adds 7", 30, 10, false, 7},
        {"reduced 150 counts as 100: nothing", 150, 10, false, 0},
        {"zero amount", 0, 0, false, 0},
        {"negative amount", 0, -5, false, 0},
        {"dead owner", 0, 10, true, 0},
    };
    for (const auto& c : cases) {
        auto creature = MakeCreature("a", &battle);
        creature->GetStats()->SetDefaultValue("ReducedShield", c.ReducedShield);
        if (c.Dead) creature->Death();
        // The return value is the amount added after the cut. It equals the shield itself here
        // because every creature starts with none.
        EXPECT_FLOAT_EQ(creature->ShieldHandler().AddShield(c.Amount, nullptr, false), c.Expected) << c.Name;
        EXPECT_FLOAT_EQ(creature->ShieldHandler().Shield(), c.Expected) << c.Name;
    }
}

TEST_F(CreatureShieldTest, GainIsLoggedSoundedAndRelayedAndTheGranterGuards) {
    HeadlessCreatureView granterView;
    auto owner = MakeCreature("o", &battle);
    auto granter = MakeCreature("g", &battle, &granterView);
    std::vector<std::pair<float, float>> changes;
    auto sub = owner->OnShieldChanged.Subscribe([&](float previous, float current) { changes.emplace_back(previous, current); });
    owner->GetStats()->SetDefaultValue("ReducedShield", 50);
    // The cut of 50 makes 2.5 of the 5. The shield and its event keep the fraction; only the log
    // line is rounded.
    owner->ShieldHandler().AddShield(5, granter.get(), false);
    EXPECT_EQ(battle.log.lines, (std::vector<std::string>{"shield o 2"}));  // 2.5 to even
    EXPECT_EQ(battle.sounds, (std::vector<std::string>{"sfx_shield_effect"}));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FLOAT_EQ(changes[0].second, 2.5f);
    EXPECT_EQ(granterView.controller.calls, (std::vector<std::string>{"trigger:Guard"}));
    owner->ShieldHandler().ClearShield();
    EXPECT_FLOAT_EQ(owner->ShieldHandler().Shield(), 0);
    EXPECT_EQ(battle.sounds.size(), 1u) << "a falling shield makes no sound";
}

TEST_F(CreatureShieldTest, AbsorptionCases) {
    const struct {
        float Shield;
        int32_t Damage;
        float ExpectedRest;
        float ExpectedShield;
    } cases[] = {{10, 4, 0, 6}, {10, 15, 5, 0}, {0, 7, 7, 0}, {10, 10, 0, 0}, {10, 0, 0, 10}};
    for (const auto& c : cases) {
        auto creature = MakeCreature("a");
        // Writing the stat directly gives a starting shield without going through a gain and its
        // cut.
        creature->GetStats()->SetDefaultValue("Shield", c.Shield);
        // Returns what the shield could not take: 15 against 10 leaves 5 and an empty shield, 4
        // against 10 leaves 0 and a shield of 6.
        EXPECT_FLOAT_EQ(creature->ShieldHandler().ProcessShieldDamage(c.Damage), c.ExpectedRest) << c.Shield << "/" << c.Damage;
        EXPECT_FLOAT_EQ(creature->ShieldHandler().Shield(), c.ExpectedShield);
    }
}

// A hit taken goes through the shield first and the rest to HP, with or without a shield up.
TEST_F(CreatureShieldTest, AHitTakenSpendsTheShieldBeforeTheHp) {
    const struct {
        float Shield;
        int32_t Damage;
        float ExpectedHp;
        float ExpectedShield;
    } cases[] = {{0, 7, 93, 0}, {10, 4, 100, 6}, {10, 15, 95, 0}, {10, 10, 100, 0}, {0, 0, 100, 0}, {10, 0, 100, 10}};
    for (const auto& c : cases) {
        auto creature = MakeCreature("a", &battle);
        creature->GetStats()->SetDefaultValue("Shield", c.Shield);
        creature->TakeDamage(nullptr, c.Damage, false, true, DamageKind::Normal);
        EXPECT_FLOAT_EQ(creature->CurrentHp(), c.ExpectedHp) << c.Shield << "/" << c.Damage;
        EXPECT_FLOAT_EQ(creature->ShieldHandler().Shield(), c.ExpectedShield) << c.Shield << "/" << c.Damage;
        // The whole hit is remembered, not the part that reached HP: 15 against a shield of 10
        // costs 5 HP but reads 15.
        EXPECT_EQ(creature->LastTakenDamage(), c.Damage);
    }
}

TEST_F(CreatureShieldTest, ShieldMultiplierReadsReducedShield) {
    auto creature = MakeCreature("a");
    EXPECT_FLOAT_EQ(creature->GetShieldTakenMultiplier(), 1);
    creature->GetStats()->SetDefaultValue("ReducedShield", 25);
    EXPECT_FLOAT_EQ(creature->GetShieldTakenMultiplier(), 0.75f);
    // A cut of 400 would give 1 - 4 = -3; the multiplier stops at 0, so a gain can never turn into
    // a loss.
    creature->GetStats()->SetDefaultValue("ReducedShield", 400);
    EXPECT_FLOAT_EQ(creature->GetShieldTakenMultiplier(), 0);
}

}  // namespace
}  // namespace cb::domain
