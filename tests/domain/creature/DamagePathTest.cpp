// One hit from the attacker's rolls to the target's HP: arithmetic, outcomes, the order of the
// events, and creatures destroyed in the middle of a resolution.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "domain/creature/Creature.h"
#include "domain/creature/DamageContext.h"
#include "domain/creature/DamageResolution.h"
#include "domain/creature/IDamageCard.h"
#include "domain/creature/IRelicHooks.h"
#include "tests/fixtures/CreatureFixture.h"

namespace cb::domain {
namespace {

using test::CombatBindings;
using test::FakeBuffList;
using test::MakeCreature;
using test::RecordingBattle;

// A card whose two factors are fixed at construction, so a test can trace exactly what the card
// adds to a hit. With 1.5 and 2, a hit worth 10 becomes 30.
class FixedCard final : public IDamageCard {
public:
    FixedCard(float multiplier, float conditional) : multiplier_(multiplier), conditional_(conditional) {}
    float DamageMultiplier() const override { return multiplier_; }
    float GetConditionalMultiplier(const DamageContext& context) const override {
        seenValue = context.DamageValue;
        return conditional_;
    }
    mutable float seenValue = 0;

private:
    float multiplier_;
    float conditional_;
};

// Gives its factor whatever the context says, so whether a relic counts for a hit is decided by
// the code under test and not by the relic.
class FixedRelic final : public IRelicHooks {
public:
    explicit FixedRelic(float multiplier) : multiplier_(multiplier) {}
    float GetDamageMultiplier(const DamageContext&) const override { return multiplier_; }

private:
    float multiplier_;
};

// Holds plain pointers to relics that the test owns, usually as locals beside it. The span views
// the vector itself, so changing the list makes a span taken earlier unusable.
class RunRelics final : public IRunData {
public:
    std::vector<IRelicHooks*> list;
    std::span<IRelicHooks* const> Relics() const override { return list; }
};

// A creature that counts as the hero for the relic multipliers.
class HeroCreature final : public Creature {
protected:
    // The relic multipliers depend on this answer. Creatures from MakeCreature serve as the enemy
    // side in the relic tests.
    bool IsPlayerCreature() const override { return true; }
};

class DamagePathTest : public ::testing::Test {
protected:
    // Runs after both members are built, so battle already exists when its address or reference is
    // taken, and before any test body makes a creature.
    DamagePathTest() { bindings.ScriptHitsOf(battle); }
    // The run's hero, spawned into this battle.
    std::unique_ptr<HeroCreature> SpawnHero() {
        // Construct hands over the battle before Initialize and Spawn run, the same order the
        // enemy fixture uses. The caller owns the hero, and as a local of the test body it is gone
        // before the fixture's battle is.
        auto hero = std::make_unique<HeroCreature>();
        hero->Construct(&battle);
        hero->Initialize();
        (void)hero->Spawn("hero");
        return hero;
    }
    // Declared before battle, so it is built first and destroyed last.
    CombatBindings bindings;
    RecordingBattle battle;
};

// One row of the table. The defaults describe a plain hit of 10 on a target with 100 HP, and a row
// names just what differs from that. Designated initializers must follow the order of these
// fields, so moving a field can break the rows.
struct HitCase {
    const char* Name;
    float Atk = 10;
    // Power and DealtDamage are percentages that multiply one after the other: 10 * 1.5 * 1.2 =
    // 18, where adding them first would give 17.
    float Power = 0;
    float DealtDamage = 0;
    // Comes from the attacker's buff list and not from a stat. With 30, an attack of 20 lands as
    // 14.
    float Weaken = 0;
    // A percentage taken off on the target's side, with the result rounded half to even: 10 * 0.75
    // = 7.5 becomes 8.
    float ReducedDamage = 0;
    // Multiplies with ReducedDamage and is not summed with it: 45 * 1.2 * 0.7 = 37.8 lands as 38,
    // while a net -10 percent would give 40.
    float IncreasedDamage = 0;
    bool Slippery = false;
    float Shield = 0;
    float TargetHp = 100;
    // The HP a hit may not push the target below. At 10.5 HP with floor 1 there is room for 9.5,
    // of which the whole 9 goes through and leaves 1.5. The default 0 lets a hit kill.
    int32_t Floor = 0;
    // The hit's strength as a percentage of the attack, so 250 with an attack of 10 gives 25. Zero
    // and negative values both land as 0.
    float Value = 100;
    float CardMultiplier = 0;  // 0: no card
    float CardConditional = 1;
    float ExpectedHp = 0;
    float ExpectedShield = 0;
    // What the hit amounts to after reductions and the floor, but before the shield and without
    // clipping to the HP left: 15 against a shield of 10 counts as 15, and 150 on 100 HP counts as
    // 150.
    int32_t ExpectedTaken = 0;
    // Empty means no number is shown, which happens when the floor leaves no room. A hit worth 0
    // for other reasons still shows "damage 0 kind 0".
    const char* ExpectedText = "";
};

// Sends every row through the full ApplyDamage path with fresh creatures and compares the HP, the
// shield, the reported damage and the number shown.
TEST_F(DamagePathTest, TableOfHits) {
    const HitCase cases[] = {
        {.Name = "plain hit", .ExpectedHp = 90, .ExpectedTaken = 10, .ExpectedText = "damage 10 kind 0"},
        {.Name = "value 250 of attack 10", .Value = 250, .ExpectedHp = 75, .ExpectedTaken = 25, .ExpectedText = "damage 25 kind 0"},
        {.Name = "power and dealt damage", .Power = 50, .DealtDamage = 20, .ExpectedHp = 82, .ExpectedTaken = 18,
         .ExpectedText = "damage 18 kind 0"},
        {.Name = "weakened attacker", .Atk = 20, .Weaken = 30, .ExpectedHp = 86, .ExpectedTaken = 14, .ExpectedText = "damage 14 kind 0"},
        {.Name = "reduced 25 on 10 (7.5 to even)", .ReducedDamage = 25, .ExpectedHp = 92, .ExpectedTaken = 8,
         .ExpectedText = "damage 8 kind 0"},
        {.Name = "increased and reduced", .Atk = 45, .ReducedDamage = 30, .IncreasedDamage = 20, .ExpectedHp = 62,
         .ExpectedTaken = 38, .ExpectedText = "damage 38 kind 0"},
        {.Name = "slippery takes 1", .Atk = 500, .Slippery = true, .ExpectedHp = 99, .ExpectedTaken = 1, .ExpectedText = "damage 1 kind 0"},
        {.Name = "shield absorbs all, number shows all", .Shield = 15, .ExpectedHp = 100, .ExpectedShield = 5, .ExpectedTaken = 10,
         .ExpectedText = "damage 10 kind 0"},
        {.Name = "shield absorbs part", .Atk = 15, .Shield = 10, .ExpectedHp = 95, .ExpectedShield = 0, .ExpectedTaken = 15,
         .ExpectedText = "damage 15 kind 0"},
        {.Name = "floor 1 at 10.5 HP lets 9 through", .Atk = 50, .TargetHp = 10.5f, .Floor = 1, .ExpectedHp = 1.5f,
         .ExpectedTaken = 9, .ExpectedText = "damage 9 kind 0"},
        {.Name = "floor 1 at 1 HP: nothing, no number", .TargetHp = 1, .Floor = 1, .ExpectedHp = 1, .ExpectedTaken = 0,
         .ExpectedText = ""},
        {.Name = "floor above the damage changes nothing", .Floor = 5, .ExpectedHp = 90, .ExpectedTaken = 10,
         .ExpectedText = "damage 10 kind 0"},
        {.Name = "card multipliers", .CardMultiplier = 1.5f, .CardConditional = 2, .ExpectedHp = 70, .ExpectedTaken = 30,
         .ExpectedText = "damage 30 kind 0"},
        {.Name = "zero value shows 0", .Value = 0, .ExpectedHp = 100, .ExpectedTaken = 0, .ExpectedText = "damage 0 kind 0"},
        {.Name = "negative value heals nobody", .Value = -100, .ExpectedHp = 100, .ExpectedTaken = 0, .ExpectedText = "damage 0 kind 0"},
        {.Name = "killing hit", .Atk = 150, .ExpectedHp = 0, .ExpectedTaken = 150, .ExpectedText = "damage 150 kind 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The battle is shared by all rows. Without this, the row that expects no number would
        // read the one left by the row before it.
        battle.texts.clear();
        auto attackerBuffs = std::make_unique<FakeBuffList>();
        // Set before the list is moved into the creature, because the local pointer is empty
        // afterwards.
        attackerBuffs->weaken = c.Weaken;
        auto targetBuffs = std::make_unique<FakeBuffList>();
        // A held buff, not a stat: with it an attack of 500 is cut down to 1.
        if (c.Slippery) targetBuffs->held.emplace_back("Slippery", 1);
        auto attacker = MakeCreature("a", &battle, nullptr, std::move(attackerBuffs));
        auto target = MakeCreature("t", &battle, nullptr, std::move(targetBuffs));
        Stats& as = *attacker->GetStats();
        as.SetDefaultValue("Atk", c.Atk);
        as.SetDefaultValue("Power", c.Power);
        as.SetDefaultValue("DealtDamage", c.DealtDamage);
        Stats& ts = *target->GetStats();
        ts.SetDefaultValue("ReducedDamage", c.ReducedDamage);
        ts.SetDefaultValue("IncreasedDamage", c.IncreasedDamage);
        ts.SetDefaultValue("Shield", c.Shield);
        // Puts the HP at the row's starting point before the floor is set, so the room above the
        // floor is measured from this value.
        target->SetCurrentHp(c.TargetHp);
        target->SetDamageFloor(c.Floor);
        FixedCard card(c.CardMultiplier, c.CardConditional);
        // A multiplier of 0 stands for no card and passes null, so this table cannot describe a
        // card that multiplies by 0.
        attacker->ApplyDamage(target.get(), c.Value, c.CardMultiplier > 0 ? &card : nullptr);
        EXPECT_FLOAT_EQ(target->CurrentHp(), c.ExpectedHp);
        // The shield is read back as a stat because absorbing a hit uses it up: 15 minus 10 leaves
        // 5.
        EXPECT_FLOAT_EQ(target->GetStats()->GetValue("Shield"), c.ExpectedShield);
        EXPECT_EQ(target->LastTakenDamage(), c.ExpectedTaken);
        // Takes the last text if there is one. Calling back() on an empty vector would be
        // undefined behaviour.
        const std::string shown = battle.texts.empty() ? "" : battle.texts.back();
        EXPECT_EQ(shown, c.ExpectedText);
        // Ends the row's frame while both creatures still exist, since their pointers go out of
        // scope after this.
        battle.EndFrame();
    }
}

// A kept hit stands in for the working-out of the attacker's very next ApplyDamage, and only
// when that is the same hit (target, card and value): any ApplyDamage, a miss too, or a Forget
// drops it, so the hit after always works its damage out again.
TEST_F(DamagePathTest, AKeptHitServesOnlyTheNextSameHit) {
    // Each row keeps a hit of 42 for the target "t", the first card and value 100. Working the
    // same hit out afresh gives 10, so the HP lost tells which of the two paths was taken.
    struct Case {
        const char* Name;
        bool OtherTarget = false;
        bool OtherCard = false;
        float Value = 100;
        bool Forget = false;
        bool MissFirst = false;
        bool CriticalFirst = false;
        // Kept reductions are used as they stand when the hit matches, so 7 lands as 7 and not as
        // the kept 42.
        int32_t Taken = -1;  // the target's reductions kept with the hit (-1: none kept)
        // The critical row expects 63 because the kept 42 is raised by CriDamage 50 to 42 * 1.5.
        // The kept 7 belonged to the plain hit, so it no longer applies.
        float ExpectedFirst = 0;  // HP the first hit takes off the creature it lands on
    };
    const Case cases[] = {
        {.Name = "the same hit takes it", .ExpectedFirst = 42},
        {.Name = "another target", .OtherTarget = true, .ExpectedFirst = 10},
        {.Name = "another card", .OtherCard = true, .ExpectedFirst = 10},
        {.Name = "another value", .Value = 200, .ExpectedFirst = 20},
        {.Name = "forgotten", .Forget = true, .ExpectedFirst = 10},
        {.Name = "a miss drops it", .MissFirst = true, .ExpectedFirst = 0},
        {.Name = "its kept reductions land as they are", .Taken = 7, .ExpectedFirst = 7},
        {.Name = "another value works the reductions out again", .Value = 200, .Taken = 7, .ExpectedFirst = 20},
        {.Name = "another target works the reductions out again", .OtherTarget = true, .Taken = 7, .ExpectedFirst = 10},
        {.Name = "a critical works the reductions out again", .CriticalFirst = true, .Taken = 7, .ExpectedFirst = 63},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto attacker = MakeCreature("a", &battle);
        auto kept = MakeCreature("t", &battle);
        auto other = MakeCreature("o", &battle);
        attacker->GetStats()->SetDefaultValue("Atk", 10);
        // Both cards have the same factors, so the "another card" row can differ from the kept hit
        // by the card's identity alone.
        FixedCard card(1, 1), otherCard(1, 1);
        if (c.MissFirst) {
            attacker->GetStats()->SetDefaultValue("HitRatio", 50);
            // 60 is not below HitRatio 50, and a failed hit roll ends the rolling. That leaves the
            // 10 for the second hit's own hit roll.
            bindings.rolls.rolls = {60, 10};  // the first misses, the second hits
        }
        if (c.CriticalFirst) {
            attacker->GetStats()->SetDefaultValue("CriPercent", 30);
            attacker->GetStats()->SetDefaultValue("CriDamage", 50);
            bindings.rolls.rolls = {10, 90, 5};  // hits, not evaded, critical
        }
        // The -1 is a marker of this table and is not passed on. Rows without reductions call the
        // shorter form, which keeps the damage alone.
        if (c.Taken >= 0) {
            attacker->KeepResolvedHit(kept.get(), &card, 100, 42, c.Taken);
        } else {
            attacker->KeepResolvedHit(kept.get(), &card, 100, 42);
        }
        if (c.Forget) attacker->ForgetResolvedHit();
        Creature* first = c.OtherTarget ? other.get() : kept.get();
        // The loss is measured on the creature that is actually hit, which in the "another target"
        // rows is not the one the hit was kept for.
        const float start = first->CurrentHp();
        attacker->ApplyDamage(first, c.Value, c.OtherCard ? &otherCard : &card);
        EXPECT_FLOAT_EQ(start - first->CurrentHp(), c.ExpectedFirst);
        const float before = kept->CurrentHp();
        // This call matches the kept hit exactly, so it would take off 42, or 7, if the first call
        // had left the kept hit in place. The expected 10 shows that it was dropped, even by a
        // miss.
        attacker->ApplyDamage(kept.get(), 100, &card);
        EXPECT_FLOAT_EQ(before - kept->CurrentHp(), 10);
        // Rolls left over from one row would otherwise decide the hits of the next.
        bindings.rolls.rolls.clear();
        battle.EndFrame();
    }
}

// The two factors combine to 2 * 0.75 = 1.5. A hit of 100 from the hero becomes 150 percent, while
// the enemy's hit on the hero stays at 100 although the same relics are present.
TEST_F(DamagePathTest, RelicMultipliersApplyToTheHeroOnlyInRelicOrder) {
    RunRelics run;
    FixedRelic doubled(2.0f), half(0.75f);
    run.list = {&doubled, &half};
    // The battle holds a plain pointer to a local, so run has to stay alive for as long as hits
    // are resolved in this test.
    battle.run = &run;
    auto hero = SpawnHero();
    auto enemy = MakeCreature("e", &battle);
    const DamageContext fromHero{hero.get(), enemy.get(), nullptr, &battle, 100};
    const DamageContext fromEnemy{enemy.get(), hero.get(), nullptr, &battle, 100};
    EXPECT_FLOAT_EQ(DamageResolution::ResolveEffective(fromHero), 150);
    EXPECT_FLOAT_EQ(DamageResolution::ResolveEffective(fromEnemy), 100);
    // ResolveEffective gives a percentage, and Resolve turns it into damage: 150 percent of an
    // attack of 10 is 15.
    EXPECT_EQ(DamageResolution::Resolve(fromHero), 15);
    hero->ApplyDamage(enemy.get(), 100);
    // The real hit goes the same way as the direct calls above: 100 HP minus 15.
    EXPECT_FLOAT_EQ(enemy->CurrentHp(), 85);
}

// Looking the relics up once and passing them to many resolutions must give the same result as
// letting each resolution look them up itself.
TEST_F(DamagePathTest, RelicsLookedUpOnceResolveAsEachHitWould) {
    RunRelics run;
    FixedRelic doubled(2.0f), half(0.75f);
    // The null entry in the middle stands for an empty place in the run's list.
    run.list = {&doubled, nullptr, &half};
    battle.run = &run;
    auto hero = SpawnHero();
    auto enemy = MakeCreature("e", &battle);
    const DamageContext fromHero{hero.get(), enemy.get(), nullptr, &battle, 100};
    const DamageContext fromEnemy{enemy.get(), hero.get(), nullptr, &battle, 100};
    // Without a battle there is no run to ask, so the lookup gives an empty list even though the
    // attacker is the hero.
    const DamageContext noBattle{hero.get(), enemy.get(), nullptr, nullptr, 100};
    const auto heroRelics = DamageResolution::MultiplyingRelics(fromHero);
    // The null is counted as well. The lookup hands the list on unfiltered, and the resolution
    // skips the empty place when it multiplies.
    ASSERT_EQ(heroRelics.size(), 3u);
    EXPECT_EQ(heroRelics[0], &doubled);
    EXPECT_TRUE(DamageResolution::MultiplyingRelics(fromEnemy).empty());
    EXPECT_TRUE(DamageResolution::MultiplyingRelics(noBattle).empty());
    for (const DamageContext* c : {&fromHero, &fromEnemy, &noBattle}) {
        // Compared with exact equality and not as nearly equal floats, so both forms have to do
        // the same arithmetic in the same order.
        EXPECT_EQ(DamageResolution::ResolveEffective(*c, DamageResolution::MultiplyingRelics(*c)),
                  DamageResolution::ResolveEffective(*c));
    }
    // The relics given are the ones applied, whoever attacks.
    EXPECT_FLOAT_EQ(DamageResolution::ResolveEffective(fromEnemy, heroRelics), 150);
    // An empty list means that no relic applies. It does not make the resolution look the relics
    // up again.
    EXPECT_FLOAT_EQ(DamageResolution::ResolveEffective(fromHero, {}), 100);
    // A battle with no run gives the hero no relics, and the lookup has to cope with the null
    // pointer.
    battle.run = nullptr;
    EXPECT_TRUE(DamageResolution::MultiplyingRelics(fromHero).empty());
}

// Every subscriber writes into one list, so the comparison checks the order across events of both
// creatures and that none is raised twice.
TEST_F(DamagePathTest, LandedHitRaisesEachEventOnceInOrder) {
    auto attacker = MakeCreature("a", &battle);
    auto target = MakeCreature("t", &battle);
    std::vector<std::string> order;
    auto s1 = target->OnHpChanged.Subscribe([&](float prev, float cur) { order.push_back("hp " + std::to_string(int(prev)) + ">" + std::to_string(int(cur))); });
    // The attacker can be null for this event, and the line then shows "-" in place of a name.
    auto s2 = target->OnTakeDamage.Subscribe([&](Creature& receiver, Creature* from, int32_t d, bool indirect) {
        order.push_back("take " + receiver.DisplayName() + " from " + (from ? from->DisplayName() : "-") + " " + std::to_string(d) +
                        (indirect ? " indirect" : " direct"));
    });
    // This event carries the hit's percentage and not the damage dealt, which is why the line ends
    // in 100 although the target loses 10.
    auto s3 = attacker->OnApplyDamage.Subscribe([&](Creature& from, Creature& to, float value) {
        order.push_back("apply " + from.DisplayName() + ">" + to.DisplayName() + " " + std::to_string(int(value)));
    });
    auto s4 = target->OnDeath.Subscribe([&](Creature&) { order.push_back("death"); });
    attacker->ApplyDamage(target.get(), 100);
    EXPECT_EQ(order, (std::vector<std::string>{"hp 100>90", "take t from a 10 direct", "apply a>t 100"}));
    EXPECT_EQ(battle.log.lines, (std::vector<std::string>{"damage a>t 10"}));
    EXPECT_EQ(battle.sounds, (std::vector<std::string>{"sfx_common_hit_1"}));

    order.clear();
    battle.log.lines.clear();
    // 1000 damage against the 90 HP left by the first hit. The HP stops at 0, but OnTakeDamage and
    // the log still report the full 1000.
    attacker->GetStats()->SetDefaultValue("Atk", 1000);
    attacker->ApplyDamage(target.get(), 100);
    // The killing blow runs the death inside the HP change: OnDeath before OnHpChanged, and the
    // death line before the damage line.
    EXPECT_EQ(order, (std::vector<std::string>{"death", "hp 90>0", "take t from a 1000 direct", "apply a>t 100"}));
    EXPECT_EQ(battle.log.lines, (std::vector<std::string>{"death t", "damage a>t 1000"}));
}

// Runs the three outcomes on one pair of creatures with scripted rolls. The stats set for one step
// stay in force for the next, and the counters add up over the whole test.
TEST_F(DamagePathTest, MissEvasionAndCriticalOutcomes) {
    auto attacker = MakeCreature("a", &battle);
    auto target = MakeCreature("t", &battle);
    FixedCard card(1, 1);
    int takes = 0, applies = 0, evades = 0;
    auto s1 = target->OnTakeDamage.Subscribe([&](Creature&, Creature*, int32_t, bool) { ++takes; });
    auto s2 = attacker->OnApplyDamage.Subscribe([&](Creature&, Creature&, float) { ++applies; });
    auto s3 = target->OnEvade.Subscribe([&] { ++evades; });

    // Hit roll fails: 60 is not below HitRatio 50.
    attacker->GetStats()->SetDefaultValue("HitRatio", 50);
    // A reservation for this card on the target. It has to be gone after the hit is settled, even
    // when the hit deals no damage.
    target->GetRTDHandler().Reserve(&card, 10);
    bindings.rolls.rolls = {60};
    attacker->ApplyDamage(target.get(), 100, &card);
    EXPECT_EQ(battle.texts, (std::vector<std::string>{"hitfail"}));
    EXPECT_FALSE(target->GetRTDHandler().HasEntries());
    EXPECT_EQ(takes, 0);
    // OnApplyDamage is raised for a miss too, so a listener must not take it as proof that damage
    // was dealt. OnTakeDamage is the one that stays silent.
    EXPECT_EQ(applies, 1);
    EXPECT_TRUE(battle.log.lines.empty());

    // Evaded: hit 10 < 50, evasion 10 < 20.
    target->GetStats()->SetDefaultValue("Evas", 20);
    // Reserved again because the miss above removed the first reservation.
    target->GetRTDHandler().Reserve(&card, 10);
    battle.texts.clear();
    bindings.rolls.rolls = {10, 10};
    attacker->ApplyDamage(target.get(), 100, &card);
    EXPECT_EQ(battle.texts, (std::vector<std::string>{"miss"}));
    EXPECT_EQ(evades, 1);
    EXPECT_FALSE(target->GetRTDHandler().HasEntries());
    EXPECT_EQ(takes, 0);
    EXPECT_EQ(applies, 2);

    // Critical: hit, no evasion, critical 5 < 30; CriDamage 50 on 10 gives 15.
    attacker->GetStats()->SetDefaultValue("CriPercent", 30);
    battle.texts.clear();
    battle.sounds.clear();
    // The rolls are drawn in the order hit, evasion, critical: 10 is below 50, 90 is not below 20,
    // and 5 is below 30.
    bindings.rolls.rolls = {10, 90, 5};
    attacker->ApplyDamage(target.get(), 100);
    EXPECT_TRUE(attacker->LastApplyWasCritical());
    EXPECT_EQ(battle.texts, (std::vector<std::string>{"critical 15"}));
    // The critical sound replaces the common hit sound, so exactly one is played.
    EXPECT_EQ(battle.sounds, (std::vector<std::string>{"sfx_hero_attack_critical"}));
    // The full loss is 15, which also confirms that the miss and the evaded hit before it cost no
    // HP.
    EXPECT_FLOAT_EQ(target->CurrentHp(), 85);

    // A derived hit never rolls a critical, is not logged and lands indirect.
    battle.log.lines.clear();
    bool indirect = false;
    auto s4 = target->OnTakeDamage.Subscribe([&](Creature&, Creature*, int32_t, bool flag) { indirect = flag; });
    // Two rolls are enough here, since CriPercent is still 30 but the critical roll is skipped.
    bindings.rolls.rolls = {10, 90};
    // The counter runs over the whole test, so the draws of this hit are the difference from here.
    const int32_t drawnBefore = bindings.rolls.drawn;
    attacker->ApplyDamage(target.get(), 100, nullptr, true, DamageKind::Thorn);
    EXPECT_EQ(bindings.rolls.drawn - drawnBefore, 2) << "hit and evasion only";
    EXPECT_TRUE(attacker->LastApplyWasCritical()) << "a derived hit leaves the last critical flag alone";
    EXPECT_TRUE(indirect);
    EXPECT_TRUE(battle.log.lines.empty());
    // Plain 10 and not 15, and the number carries the kind of the hit, which is 3 for Thorn.
    EXPECT_EQ(battle.texts.back(), "damage 10 kind 3");
}

// Builds a catalog that lacks HitRatio, Evas and CriPercent. The hit chance then falls back to 100
// and the roll must be below it, so 99.99 hits and 100 does not.
TEST_F(DamagePathTest, WithoutHitRatioOnlyADrawOfExactly100Misses) {
    auto list = std::make_shared<StatCatalog::List>();
    for (const char* code : {"Hp", "Atk", "Power"}) {
        cb::tables::StatRow row;
        row.CodeName = code;
        row.DefaultValue = 10;
        list->push_back(std::make_shared<const StatDef>(row));
    }
    // Bound before the creatures are made, so that their stats come from this short list.
    StatCatalog::BindList(list);
    auto attacker = MakeCreature("a", &battle);
    auto target = MakeCreature("t", &battle);
    // The first hit uses three rolls (hit 99.99, evasion 50, critical 50), which leaves the 100 as
    // the hit roll of the second.
    bindings.rolls.rolls = {99.99, 50, 50, 100};
    attacker->ApplyDamage(target.get(), 10);
    // Every stat starts at 10, so the hit is 10 * 1.1 * 10 percent = 1.1. That rounds to 1 and
    // takes the HP from 10 to 9.
    EXPECT_FLOAT_EQ(target->CurrentHp(), 9);
    attacker->ApplyDamage(target.get(), 10);  // the hit roll is 100: not below 100
    EXPECT_FLOAT_EQ(target->CurrentHp(), 9);
}

// Both calls have to return before the first roll and before any event. A roll drawn for nothing
// would shift the outcome of every later hit.
TEST_F(DamagePathTest, NullOrDestroyedTargetsAreIgnored) {
    auto attacker = MakeCreature("a", &battle);
    int applies = 0;
    auto sub = attacker->OnApplyDamage.Subscribe([&](Creature&, Creature&, float) { ++applies; });
    attacker->ApplyDamage(nullptr, 100);
    auto target = MakeCreature("t", &battle);
    // Destroyed but not freed: the unique_ptr still owns the object, so the pointer passed below
    // is valid and the destroyed state is what stops the hit.
    target->Destroy();
    attacker->ApplyDamage(target.get(), 100);
    EXPECT_EQ(applies, 0);
    EXPECT_EQ(bindings.rolls.drawn, 0);
}

// The first hit of 10 is absorbed whole by the shield of 20 and plays Guard; the second reaches
// the HP and plays Hit. The blink comes with both.
TEST_F(DamagePathTest, GuardOrHitMotionAfterAHit) {
    HeadlessCreatureView view;
    auto attacker = MakeCreature("a", &battle);
    auto target = MakeCreature("t", &battle, &view);
    target->GetStats()->SetDefaultValue("Shield", 20);
    attacker->ApplyDamage(target.get(), 100);
    // The first hit left 10 of the shield, which would absorb the second one as well.
    target->GetStats()->SetDefaultValue("Shield", 0);
    attacker->ApplyDamage(target.get(), 100);
    EXPECT_EQ(view.controller.calls, (std::vector<std::string>{"trigger:Guard", "trigger:Hit"}));
    EXPECT_EQ(view.blink.blinks, 2);
}

// A killing blow whose death motion ends at once destroys the target inside its own
// TakeDamage; a reflection from a surviving target's hit reaction kills the attacker inside its
// own ApplyDamage. Both resolutions finish on valid creatures (this test runs under
// AddressSanitizer in CI); the battle frees them at the end of the frame, and later hits through
// the weak handles are ignored.
TEST_F(DamagePathTest, CreaturesDestroyedMidResolutionAreNeverUsedAfterTheyAreFreed) {
    HeadlessCreatureView views[4];
    // The battle owns these creatures, named a to d, so that ending the frame can free the
    // destroyed ones. The plain pointers below stay usable until then.
    for (int i = 0; i < 4; ++i) battle.owned.push_back(MakeCreature(std::string(1, char('a' + i)), &battle, &views[i]));
    Creature* killer = battle.owned[0].get();
    Creature* victim = battle.owned[1].get();
    Creature* reckless = battle.owned[2].get();
    Creature* thorny = battle.owned[3].get();
    // Weak handles taken while all are alive. They are what may still be asked about a creature
    // once it has been freed.
    platform::engine::Ref<Creature> victimRef(victim), recklessRef(reckless), killerRef(killer);
    std::vector<std::string> order;
    auto record = [&](Creature& c, const char* what) {
        // The label is captured by value because the parameter is gone when the event fires; the
        // list is captured by reference because all the recorders share it.
        return c.OnDestroy.Subscribe([&order, what](Creature&) { order.push_back(what); });
    };
    auto s1 = record(*victim, "victim destroyed");
    auto s2 = record(*reckless, "reckless destroyed");
    auto s3 = victim->OnTakeDamage.Subscribe([&](Creature& self, Creature*, int32_t, bool) {
        order.push_back(std::string("victim took, destroyed=") + (self.IsDestroyed() ? "yes" : "no"));
    });
    auto s4 = killer->OnApplyDamage.Subscribe([&](Creature&, Creature& to, float) {
        order.push_back(std::string("killer applied, target destroyed=") + (to.IsDestroyed() ? "yes" : "no"));
    });

    killer->GetStats()->SetDefaultValue("Atk", 200);
    killer->ApplyDamage(victim, 100);
    // The destruction comes first, yet both hit events still arrive. Their listeners can meet a
    // creature that is already destroyed and have to ask it.
    EXPECT_EQ(order, (std::vector<std::string>{"victim destroyed", "victim took, destroyed=yes", "killer applied, target destroyed=yes"}));
    EXPECT_TRUE(victim->IsDestroyed());
    // The object can still be reached until the frame ends, but its stats are already empty.
    EXPECT_EQ(victim->GetStats()->Gets().size(), 0u) << "the stats were disposed";
    EXPECT_EQ(battle.log.lines, (std::vector<std::string>{"death b", "damage a>b 200"}));

    order.clear();
    battle.log.lines.clear();
    // Low enough for the reflected hit of 10 to kill.
    reckless->SetCurrentHp(5);
    auto reflect = thorny->OnTakeDamage.Subscribe([](Creature& self, Creature* from, int32_t, bool indirect) {
        // The reflected hit is itself indirect, so this test keeps two reflecting creatures from
        // answering each other without end.
        if (!indirect && from) self.ApplyDamage(from, 100, nullptr, true, DamageKind::Thorn);
    });
    auto s5 = reckless->OnApplyDamage.Subscribe([&](Creature& from, Creature&, float) {
        order.push_back(std::string("reckless applied, destroyed=") + (from.IsDestroyed() ? "yes" : "no"));
    });
    reckless->ApplyDamage(thorny, 100);
    EXPECT_EQ(order, (std::vector<std::string>{"reckless destroyed", "reckless applied, destroyed=yes"}));
    EXPECT_EQ(battle.log.lines, (std::vector<std::string>{"death c", "damage c>d 10"})) << "the reflection is not logged";
    EXPECT_EQ(battle.destroyed.size(), 2u);

    // From here the victim and the reckless creature are freed, and their plain pointers must not
    // be used any more.
    battle.EndFrame();
    EXPECT_TRUE(victimRef.IsDestroyed());
    EXPECT_TRUE(recklessRef.IsDestroyed());
    EXPECT_FALSE(killerRef.IsDestroyed());
    // A stale reference resolves to nothing: a later hit through it is no hit at all.
    killer->ApplyDamage(victimRef.Get(), 100);
    killer->ApplyDamage(recklessRef.Get(), 100);
    // The killer's own OnApplyDamage listener is still subscribed and would have added lines, so
    // the unchanged size shows that neither call raised the event.
    EXPECT_EQ(order.size(), 2u);
}

// The preview is taken before the hit from the same two steps, the attacker's damage and then the
// target's reduction, and has to equal the HP the hit then takes off.
TEST_F(DamagePathTest, PreviewFormulasMatchTheHit) {
    auto attacker = MakeCreature("a", &battle);
    auto target = MakeCreature("t", &battle);
    attacker->GetStats()->SetDefaultValue("Atk", 37);
    target->GetStats()->SetDefaultValue("ReducedDamage", 25);
    const int32_t preview = target->GetTakeDamage(attacker->GetDamage(50));
    attacker->ApplyDamage(target.get(), 50);
    EXPECT_EQ(preview, 14);  // 18 (18.5 to even), then 13.5 to even
    EXPECT_FLOAT_EQ(target->CurrentHp(), 100 - preview);
}

}  // namespace
}  // namespace cb::domain
