// A buddy's creature: stats derived once from the hero's base values, the placeholders, idle,
// and its plain attack.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "domain/ally/BuddyCreature.h"
#include "domain/creature/StatOverride.h"
#include "platform/async/CompletionSource.h"
#include "platform/base/Log.h"
#include "tests/fixtures/AllyFixture.h"
#include "tests/fixtures/LateBarBattle.h"

namespace cb::domain {
namespace {

using test::MakeCreature;
using test::MakeHero;

// The percents are applied to the hero's base Hp and Atk at set-up, so 35 with a hero of 1000 Hp
// gives 350.
std::shared_ptr<const Buddy> MakeBuddy(int32_t hpPercent, int32_t atkPercent) {
    tables::BuddyRow row;
    row.Id = 1;
    row.CodeName = "Cat";
    row.DisplayName = "Cat";
    row.HpPercent = hpPercent;
    row.AtkPercent = atkPercent;
    return std::make_shared<const Buddy>(row);
}

class BuddyCreatureTest : public ::testing::Test {
protected:
    // The battle must also know the hero, so the pointer is set here; the fixture keeps the
    // ownership.
    BuddyCreatureTest() {
        hero = MakeHero(battle, nullptr);
        battle.hero = hero.get();
    }
    // Takes a buddy through the full order: construct, attach the view, initialize, then
    // InitializeBuddy. The set-up must have finished on return, which holds because this battle
    // does not make it wait. The player may be null, which leads to the placeholder values.
    std::unique_ptr<BuddyCreature> SetUpBuddy(std::shared_ptr<const Buddy> buddy, Creature* player, HeadlessCreatureView* view = nullptr) {
        auto creature = std::make_unique<BuddyCreature>();
        creature->Construct(&battle);
        if (view) creature->SetView(view->View());
        creature->Initialize();
        auto setUp = creature->InitializeBuddy(std::move(buddy), player);
        EXPECT_TRUE(setUp.IsCompletedSuccessfully());
        return creature;
    }
    // Reads just the bonus stored under StatOverride::KEY, not the stat's total, so the creature's
    // own default does not mix into the expected numbers.
    float HpBonus(const BuddyCreature& c) { return c.GetStats()->GetBonusValue("Hp", StatOverride::KEY); }
    float AtkBonus(const BuddyCreature& c) { return c.GetStats()->GetBonusValue("Atk", StatOverride::KEY); }

    // Members are destroyed in reverse order, so the hero goes before the battle it was
    // constructed on, and the bindings go last.
    test::CombatBindings bindings;
    test::SpiritBattle battle;
    std::unique_ptr<Player> hero;
};

TEST_F(BuddyCreatureTest, DerivesHpAndAttackFromTheHerosBaseValuesRoundingHalfToEven) {
    struct Case {
        float HeroHp, HeroAtk;
        int32_t HpPercent, AtkPercent;
        float Hp, Atk;
    } cases[] = {
        {1000, 45, 35, 50, 350, 22},  // 22.5 to even
        {1000, 47, 35, 50, 350, 24},  // 23.5 to even
        {333, 10, 50, 150, 166, 15},  // 166.5 to even
    };
    for (const auto& c : cases) {
        hero->GetStats()->SetDefaultValue("Hp", c.HeroHp);
        hero->GetStats()->SetDefaultValue("Atk", c.HeroAtk);
        // The hero is reused with new base values, but each case needs a new buddy because the
        // values are derived during set-up.
        auto buddy = SetUpBuddy(MakeBuddy(c.HpPercent, c.AtkPercent), hero.get());
        EXPECT_FLOAT_EQ(HpBonus(*buddy), c.Hp) << c.HeroHp << " x " << c.HpPercent;
        EXPECT_FLOAT_EQ(AtkBonus(*buddy), c.Atk) << c.HeroAtk << " x " << c.AtkPercent;
        EXPECT_EQ(buddy->DisplayName(), "Cat");
        EXPECT_TRUE(buddy->IsAlive());
    }
}

TEST_F(BuddyCreatureTest, OnlyPermanentHeroBonusesReachTheBuddyAndTheCombatStatsAreCopied) {
    hero->GetStats()->SetDefaultValue("Atk", 40);
    // A permanent bonus counts as part of the base value: 40 + 10 = 50, of which the buddy takes
    // 100 %. The temporary 100 from "Rage" is left out, or the result would be 150.
    hero->GetStats()->SetPermanentBonus("Atk", "UserStatData", 10);
    hero->GetStats()->SetBonusValue("Atk", "Rage", 100);  // a buff's temporary bonus
    hero->GetStats()->SetDefaultValue("CriPercent", 15);
    hero->GetStats()->SetBonusValue("CriPercent", "Focus", 50);
    // Copied stats land in the buddy's default values, unlike Hp and Atk, which arrive as an
    // override bonus.
    hero->GetStats()->SetDefaultValue("Evas", 7);
    auto buddy = SetUpBuddy(MakeBuddy(50, 100), hero.get());
    EXPECT_FLOAT_EQ(AtkBonus(*buddy), 50.0f);
    EXPECT_FLOAT_EQ(buddy->GetStats()->GetDefaultValue("CriPercent"), 15.0f);
    EXPECT_FLOAT_EQ(buddy->GetStats()->GetDefaultValue("Evas"), 7.0f);
    hero->GetStats()->SetDefaultValue("Atk", 400);
    EXPECT_FLOAT_EQ(AtkBonus(*buddy), 50.0f) << "derived once, at set-up";
}

// Each combat stat the buddy copies takes the base value of the hero's stat of the same code
// (a distinct value each, so a stat taken from another code shows), and no other stat is copied.
TEST_F(BuddyCreatureTest, EachCopiedStatTakesTheHerosStatOfItsOwnCode) {
    const std::pair<const char*, float> copied[] = {{"CriPercent", 11}, {"CriDamage", 152}, {"HitRatio", 93},   {"Evas", 7},
                                                    {"ReducedDamage", 4}, {"IncreasedDamage", 6}, {"Power", 21}};
    for (const auto& [code, value] : copied) {
        // Stops the test and names the code if the hero lacks the stat, before the lines below set
        // it.
        ASSERT_NE(hero->GetStats()->GetStat(code), nullptr) << code;
        hero->GetStats()->SetDefaultValue(code, value);
        // Adds 1 to each stat, so the expected value + 1 shows that the permanent part is copied
        // along with the default.
        hero->GetStats()->SetPermanentBonus(code, "UserStatData", 1);
    }
    // Any value other than 0 would do; it proves that the buddy's 0 further down is not simply the
    // hero's own value.
    hero->GetStats()->SetDefaultValue("Shield", 33);
    auto buddy = SetUpBuddy(MakeBuddy(50, 100), hero.get());
    for (const auto& [code, value] : copied) EXPECT_FLOAT_EQ(buddy->GetStats()->GetDefaultValue(code), value + 1) << code;
    EXPECT_FLOAT_EQ(buddy->GetStats()->GetDefaultValue("Shield"), 0.0f) << "only the combat stats are copied";
}

TEST_F(BuddyCreatureTest, PlaceholdersAndFallbacksWarn) {
    {
        // Each block has its own capture, so the count covers the warnings of that one set-up.
        cb::log::LogCapture capture;
        hero->GetStats()->SetDefaultValue("Hp", 200);
        auto buddy = SetUpBuddy(MakeBuddy(0, 50), hero.get());
        EXPECT_FLOAT_EQ(HpBonus(*buddy), 200.0f) << "a percent of 0 counts as 100";
        EXPECT_EQ(capture.Count(cb::log::Level::Warning, "HpPercent 스펙이 0 이하 — 100% 폴백. Buddy=Cat"), 1);
    }
    {
        cb::log::LogCapture capture;
        // 35 % of 0 is 0, and a buddy with no health could not live, so the placeholder of 100 is
        // used with a warning.
        hero->GetStats()->SetDefaultValue("Hp", 0);
        auto buddy = SetUpBuddy(MakeBuddy(35, 50), hero.get());
        EXPECT_FLOAT_EQ(HpBonus(*buddy), 100.0f);
        EXPECT_TRUE(capture.Contains("[BuddyCreature] 파생 Hp가 0 이하 — placeholder 100 적용. Buddy=Cat"));
    }
    {
        cb::log::LogCapture capture;
        // Without a hero there is nothing to take a percentage of: Hp falls back to 100 and the
        // attack bonus stays 0.
        auto buddy = SetUpBuddy(MakeBuddy(35, 50), nullptr);
        EXPECT_FLOAT_EQ(HpBonus(*buddy), 100.0f);
        EXPECT_FLOAT_EQ(AtkBonus(*buddy), 0.0f) << "nothing else is derived without a hero";
        EXPECT_TRUE(capture.Contains("[BuddyCreature] 플레이어 스탯 없음 — placeholder Hp 100 적용. Buddy=Cat"));
    }
    // The static calculation also accepts a missing buddy and returns the same placeholder.
    EXPECT_EQ(BuddyCreature::BaseMaxHp(nullptr, hero.get()), 100);
}

TEST_F(BuddyCreatureTest, SetUpEntersIdleAndTheAttackHitsEachTargetOnce) {
    // Declared before the buddy, so the view outlives the creature that uses it.
    HeadlessCreatureView view;
    auto buddy = SetUpBuddy(MakeBuddy(100, 100), hero.get(), &view);
    EXPECT_EQ(buddy->GetCreatureHandler().Current(), buddy->IdleState.get());
    EXPECT_EQ(view.controller.calls.back(), "play:Idle");

    auto a = MakeCreature("a", &battle);
    auto b = MakeCreature("b", &battle);
    // Compared after the attack on an empty target list, which must finish at once and leave the
    // state stack as it was.
    const size_t depth = buddy->GetCreatureHandler().Depth();
    auto nothing = buddy->AttackAsync({}, 100, {});
    EXPECT_TRUE(nothing.IsCompletedSuccessfully());
    EXPECT_EQ(buddy->GetCreatureHandler().Depth(), depth) << "no state for no targets";

    // Three hit moments must not triple the damage: each target loses 20 once and ends at 80,
    // where a hit at each moment would leave 40.
    buddy->AttackState->SetHitCount(3);  // three hit moments
    auto attack = buddy->AttackAsync({a.get(), b.get()}, 100, {});
    ASSERT_TRUE(attack.IsCompletedSuccessfully());
    // Attack 20: the stat's default 10 plus the derived bonus of 100 % of the hero's 10.
    EXPECT_FLOAT_EQ(a->CurrentHp(), 80.0f);
    EXPECT_FLOAT_EQ(b->CurrentHp(), 80.0f);
    // The attack state has left the stack by the time the task ends, so idle is on top again.
    EXPECT_EQ(buddy->GetCreatureHandler().Current(), buddy->IdleState.get());
}

// A battle still making the HP bar when asked for it, or failing to make it.
using LateBarBattle = testsupport::LateBarBattle<test::SpiritBattle>;

// The set-up derives the stats and enters idle only after the base spawn: it waits for a bar
// still coming, and a bar that fails ends it without either.
TEST_F(BuddyCreatureTest, TheSetUpWaitsForTheBaseSpawnAndEndsWithItsFailure) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "fails" : "later");
        // Declared before the creature, so the battle is still there when the creature is
        // destroyed. The hero comes from the fixture's ordinary battle and is already spawned.
        LateBarBattle late;
        late.fails = fails;
        const auto buddy = MakeBuddy(50, 100);
        BuddyCreature creature;
        creature.Construct(&late);
        creature.Initialize();
        auto setUp = creature.InitializeBuddy(buddy, hero.get());
        // The name is set before the wait begins, so it can be read even while the bar is pending
        // or after it has failed.
        EXPECT_EQ(creature.DisplayName(), "Cat");
        EXPECT_FLOAT_EQ(HpBonus(creature), 0.0f) << "nothing derived before the base spawn ended";
        EXPECT_NE(creature.GetCreatureHandler().Current(), creature.IdleState.get());
        if (fails) {
            ASSERT_TRUE(setUp.IsFaulted());
            // Asking a failed task for its result throws the error again, which shows that the
            // cause from the bar reaches the caller unchanged in type.
            EXPECT_THROW(setUp.Result(), std::runtime_error);
            continue;
        }
        EXPECT_FALSE(setUp.IsCompleted());
        // Completing the bar resumes the set-up within this call, so the next line can already
        // expect it to be finished. A null bar is accepted as a normal result.
        late.hpBar.SetResult(nullptr);
        ASSERT_TRUE(setUp.IsCompletedSuccessfully());
        // The expected value comes from BaseMaxHp, so it holds for whatever base Hp the hero
        // starts with; the check is that set-up applies the same calculation.
        EXPECT_FLOAT_EQ(HpBonus(creature), static_cast<float>(BuddyCreature::BaseMaxHp(buddy.get(), hero.get())));
        EXPECT_EQ(creature.GetCreatureHandler().Current(), creature.IdleState.get());
    }
}

}  // namespace
}  // namespace cb::domain
