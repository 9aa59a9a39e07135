// The relic behaviours that act on HP, shield, stats, mana, hand size, draws and card costs, and
// the card-use relics, with every example figure of their rules a row of a table. Battle-only
// changes end with their period, also after a save put a bonus back; take-backs remove exactly
// what the firings added.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "core/stat/Stat.h"
#include "domain/creature/IPlayerCombatant.h"
#include "domain/relic/RelicsBhHpMax.h"
#include "domain/creature/BattleRandom.h"
#include "platform/base/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "tests/fixtures/RelicScript.h"

namespace cb::domain::test {
namespace {

// Rounding to two decimals hides float drift, so 0.3f + 0.3f prints as 0.6. A tiny negative
// remainder would still print as -0, so a take-back that overshoots slightly fails the text
// comparison. The JSON values built from floats below also go through here, which gives 25 and not
// 25.000000.
std::string Num(float v) {
    std::ostringstream out;
    out << std::round(v * 100.0f) / 100.0f;
    return out.str();
}

// The result of GetStat is dereferenced unchecked, so the code has to name a stat the creature
// owns. The reference lets callers write to the stat as well as read it.
core::Stat& StatOf(Creature& creature, const char* code) { return *creature.GetStats()->GetStat(code); }

// "hp50/100 sh0 mana3 hands5 heal0 gain0" for the hero, then each buddy's "hp/max sh".
std::string Res(RelicBattleFixture& world) {
    // The heal and shield amplifiers are read through the player interface. The cast is not
    // checked, so the fixture's hero has to implement it.
    auto* hero = dynamic_cast<IPlayerCombatant*>(world.hero.get());
    std::string text = "hp" + Num(world.hero->CurrentHp()) + "/" + Num(world.hero->MaxHp()) + " sh" +
                       Num(StatOf(*world.hero, "Shield").Value()) + " mana" + Num(StatOf(*world.hero, "Mana").Value()) + " hands" +
                       Num(StatOf(*world.hero, "Hands").Value()) + " heal" + Num(hero->HealAmplifier()) + " gain" +
                       Num(hero->IncreasedShieldGain());
    // Dead buddies are listed too, as 0 of their maximum. Without buddies the text ends after the
    // gain, which is why the rows without one carry the hero's part alone.
    for (auto& buddy : world.buddies)
        text += " " + buddy->DisplayName() + ":" + Num(buddy->CurrentHp()) + "/" + Num(buddy->MaxHp()) + " sh" + Num(StatOf(*buddy, "Shield").Value());
    return text;
}

// Writes the base of the Hp stat and not a bonus, so relic percents come on top of this value and
// taking them back returns to it.
void SetMaxHp(Creature& creature, float max, float current) {
    StatOf(creature, "Hp").SetDefaultValue(max);
    creature.SetCurrentHp(current);
}

// Percent heals and shields are taken from each receiver's own max HP, and the amplifiers belong
// to the player: 5 percent of 100 is 5, times 1.2 is 6, while the buddy with 80 gets a plain 4.
TEST(RelicResources, HealsAndShields) {
    // The common starting state of the rows. The hero starts at half HP so that a heal has room to
    // show, and the buddy part is guarded because several rows have no buddy.
    const auto amplified = [](RelicBattleFixture& world) {
        world.hero->SetHealAmplifier(0.2f);
        world.hero->SetIncreasedShieldGain(0.5f);
        world.hero->SetCurrentHp(50);
        if (!world.buddies.empty()) SetMaxHp(*world.buddies[0], 80, 40);
    };
    // The two numbers after the JSON are the enemies and the buddies in the fight; each step pairs
    // an action with the state expected after it. In the cleanse row Vulnerable and Poison go, so
    // the shield is 2 times 5 percent of 100, or 10, and the gain of 0.5 makes it 15. The card-use
    // shield leaves that factor out, the card-use heal does not: 10 times 1.2 takes 50 to 62.
    const std::vector<Scenario> scenarios = {
        {"heal 5 percent to all allies: 6 for the amplified player, 4 for an 80 HP buddy",
         "PlayerTurnBehaviors", R"({"$type":"RelicsBhHeal","value":5,"target":"AllAllies"})", 1, 1,
         {{"pt", "hp56/100 sh0 mana3 hands5 heal0.2 gain0.5 b1:44/80 sh0"}}},
        {"a dead buddy is no receiver",
         "PlayerTurnBehaviors", R"({"$type":"RelicsBhHeal","value":5,"target":"AllAllies"})", 1, 1,
         {{"hurt:b1:0", ""}, {"pt", "hp56/100 sh0 mana3 hands5 heal0.2 gain0.5 b1:0/80 sh0"}}},
        {"a condition no ally passes: no heal, nothing logged",
         "PlayerTurnBehaviors",
         R"({"$type":"RelicsBhHeal","value":5,"target":"AllAllies","conditions":[{"$type":"BhCdTargetHasBuff","buff":"Stun"}]})", 1, 1,
         {{"pt", "hp50/100 sh0 mana3 hands5 heal0.2 gain0.5 b1:40/80 sh0"}},
         0},
        {"shield 10 percent: 30 for the 200 HP player with gain 0.5, 10 for a 100 HP buddy",
         "PlayerTurnBehaviors", R"({"$type":"RelicsBhShield","value":10,"target":"AllAllies"})", 1, 1,
         {{"hurt:hero:200", ""}, {"pt", "hp200/200 sh30 mana3 hands5 heal0.2 gain0.5 b1:40/100 sh10"}}},
        {"card-use shield ignores the shield gain: 10 percent of 200 is 20",
         "CardUseBehaviors", R"({"$type":"RelicsBhCardUseShield","card":"Wall","value":10})", 1, 0,
         {{"cu:Other", "hp200/200 sh0 mana3 hands5 heal0.2 gain0.5"}, {"cu:Wall", "hp200/200 sh20 mana3 hands5 heal0.2 gain0.5"}}},
        {"card-use heal 10 percent of max HP with the amplifier",
         "CardUseBehaviors", R"({"$type":"RelicsBhCardUseHeal","card":"Herb","value":10})", 1, 0,
         {{"cu:Herb", "hp62/100 sh0 mana3 hands5 heal0.2 gain0.5"}}},
        {"assist heal 3 with amplifier 0.5 heals 4.5 on a skill, nothing on an attack",
         "CardUseBehaviors", R"({"$type":"RelicsBhAssistCardUseHeal","healValue":3,"waitTime":0})", 1, 0,
         {{"cu:Slash", "hp50/100 sh0 mana3 hands5 heal0.5 gain0.5"}, {"cu:Guard:Skill", "hp54.5/100 sh0 mana3 hands5 heal0.5 gain0.5"}}},
        {"cleanse the two most stacked debuffs, then shield 5 percent per debuff",
         "PlayerTurnBehaviors", R"({"$type":"RelicsBhCleanseShield","removeCount":2,"shieldPerRemoved":5})", 1, 0,
         {{"give:hero:Weaken:1", ""}, {"give:hero:Vulnerable:3", ""}, {"give:hero:Poison:3", ""},
          {"pt", "hp50/100 sh15 mana3 hands5 heal0.2 gain0.5"}}},
    };
    for (const auto& s : scenarios) {
        // Rows with special needs are recognised by the beginning of their name, so rewording a
        // name can silently drop its setup and the row then fails on its numbers.
        const auto setUp = [&](RelicBattleFixture& world) {
            amplified(world);
            // Runs after the common state and overrides it. The first buddy is used without a
            // check, so a row whose name begins this way needs at least one. The shield is then 10
            // percent of 200, times 1.5, which is 30.
            if (s.name.rfind("shield 10", 0) == 0) SetMaxHp(*world.hero, 200, 200), SetMaxHp(*world.buddies[0], 100, 40);
            if (s.name.rfind("card-use shield", 0) == 0) SetMaxHp(*world.hero, 200, 200);
            // Replaces the 0.2 of the common state: 3 times 1.5 is the 4.5 the row expects.
            if (s.name.rfind("assist", 0) == 0) world.hero->SetHealAmplifier(0.5f);
        };
        Play(s, Res, setUp);
    }
}

// Checks what the shield figures alone cannot show: which debuffs go, and that a relic with
// nothing to cleanse does not count as fired.
TEST(RelicResources, CleanseTakesTheMostStackedDebuffsFirstAndNeedsOne) {
    RelicBattleFixture world(1);
    auto relic = MakeRelic("Purge", {{"PlayerTurnBehaviors", R"([{"$type":"RelicsBhCleanseShield","removeCount":2,"shieldPerRemoved":5}])"}});
    std::vector<std::unique_ptr<Card>> cards;
    Act(world, *relic, cards, "pt");
    EXPECT_EQ(world.battle.relicLog.RelicLines(), 0) << "no debuff: no firing";
    Act(world, *relic, cards, "give:hero:Weaken:1");
    Act(world, *relic, cards, "give:hero:Vulnerable:3");
    Act(world, *relic, cards, "give:hero:Poison:3");
    // Strength has the highest stack of the four, so it would be the first to go if buffs were
    // considered at all.
    Act(world, *relic, cards, "give:hero:Strength:9");
    Act(world, *relic, cards, "pt");
    // Two removals are spent on the stacks of 3, which leaves the single Weaken. The attack of 19
    // is the base 10 plus the 9 Strength that stayed.
    EXPECT_EQ(State(world), "hero[Weaken:1 Strength:9] atk19 e1[]") << "stacks 3 and 3 go, in list order; buffs stay";
}

// The decrease is whole damage: 3 percent of 150 is 4.5, of which 4 is dealt. The turn heal works
// on a sum: 7 + 8 is 15, 20 percent of it is 3, times 1.5 is 4.5. The second end of turn heals
// nothing, so the sum has to be cleared once it is used.
TEST(RelicResources, HpDecreaseAndTurnDamageHeal) {
    const std::vector<Scenario> scenarios = {
        {"3 percent of 150 is 4 damage", "PlayerTurnBehaviors", R"({"$type":"RelicsBhHpDecrease","value":3})", 1, 0,
         {{"pt", "hp146/150 sh0 mana3 hands5 heal0 gain0"}}},
        {"20 percent of the turn's 7 and 8 damage heals 3, amplified by 0.5 to 4.5",
         "TakeDamageBehaviors", R"({"$type":"RelicsBhTurnDamageHeal","value":20,"endTiming":"TurnEnd"})", 1, 0,
         {{"td:e1:7", ""}, {"td:e1:8", "hp100/150 sh0 mana3 hands5 heal0.5 gain0"}, {"end:TurnEnd", "hp104.5/150 sh0 mana3 hands5 heal0.5 gain0"},
          {"end:TurnEnd", "hp104.5/150 sh0 mana3 hands5 heal0.5 gain0"}}},
    };
    // The rows are played one by one because their starting HP differs.
    Play(scenarios[0], Res, [](RelicBattleFixture& w) { SetMaxHp(*w.hero, 150, 150); });
    Play(scenarios[1], Res, [](RelicBattleFixture& w) {
        // Starts 50 below the maximum, otherwise the heal would have no room and the row could not
        // tell it from no heal.
        SetMaxHp(*w.hero, 150, 100);
        w.hero->SetHealAmplifier(0.5f);
    });
    // With a shield of 10 the 4 damage come off the shield.
    RelicBattleFixture world(1);
    SetMaxHp(*world.hero, 150, 150);
    StatOf(*world.hero, "Shield").SetDefaultValue(10);
    auto relic = MakeRelic("Thorn", {{"PlayerTurnBehaviors", R"([{"$type":"RelicsBhHpDecrease","value":3}])"}});
    std::vector<std::unique_ptr<Card>> cards;
    Act(world, *relic, cards, "pt");
    // HP stays full and the shield falls from 10 to 6, so the decrease has to go through damage
    // that a shield can absorb and not write HP directly.
    EXPECT_EQ(Res(world), "hp150/150 sh6 mana3 hands5 heal0 gain0");
}

// Amplifiers add up with each firing, unlike the keyed stat bonuses further down. The end must
// therefore subtract the sum of the firings, 0.3 twice, and not just the last one. The second row
// ends through the turn action instead of a direct end timing.
TEST(RelicResources, AmplifiersComeBackByWhatTheyAdded) {
    const std::vector<Scenario> scenarios = {
        {"heal amplifier: two firings of 30, the end takes both back", "PlayerTurnBehaviors",
         R"({"$type":"RelicsBhHealAmplify","value":30,"endTiming":"BattleEnd"})", 1, 0,
         {{"pt", "hp100/100 sh0 mana3 hands5 heal0.3 gain0"}, {"pt", "hp100/100 sh0 mana3 hands5 heal0.6 gain0"},
          {"end:BattleEnd", "hp100/100 sh0 mana3 hands5 heal0 gain0"}}},
        {"shield gain the same", "PlayerTurnBehaviors", R"({"$type":"RelicsBhShieldGainAmplify","value":10,"endTiming":"TurnEnd"})", 1, 0,
         {{"pt", "hp100/100 sh0 mana3 hands5 heal0 gain0.1"}, {"pt", "hp100/100 sh0 mana3 hands5 heal0 gain0.2"},
          {"turn", "hp100/100 sh0 mana3 hands5 heal0 gain0"}}},
    };
    for (const auto& s : scenarios) Play(s, Res);
}

// The bonus lives under a key of the stat, so firing again overwrites it: 10 + 4 is 14 after two
// firings, not 18. The same key lets the end find a bonus that this relic object did not set
// itself.
TEST(RelicResources, StatBonusIsSetNotAddedAndEndsAlsoAfterARestore) {
    RelicBattleFixture world(1);
    auto relic = MakeRelic("Fang", {{"PlayerTurnBehaviors", R"([{"$type":"RelicsBhStatBonus","statCode":"Atk","value":4,"endTiming":"BattleEnd"}])"}});
    std::vector<std::unique_ptr<Card>> cards;
    Act(world, *relic, cards, "pt");
    Act(world, *relic, cards, "pt");
    EXPECT_EQ(StatOf(*world.hero, "Atk").Value(), 14.0f);
    Act(world, *relic, cards, "end:BattleEnd");
    EXPECT_EQ(StatOf(*world.hero, "Atk").Value(), 10.0f);

    // A save taken mid-battle put the bonus back under its key; the restored relic has not
    // fired since, and its battle's end still takes it away.
    auto restored = relic->Clone();
    // The key is made of the behaviour type, the relic and the stat code. It has to match the
    // behaviour's own spelling exactly; a changed format would leave bonuses from existing saves
    // on the hero.
    StatOf(*world.hero, "Atk").SetBonusValue(core::StatKey("RelicsBhStatBonus_Fang_Atk"), 4);
    restored->EndTiming(RelicsBhEndTiming::BattleEnd, &world.battle);
    EXPECT_EQ(StatOf(*world.hero, "Atk").Value(), 10.0f);

    // The capture starts before the relic is built and fired, so the one expected error covers
    // both. A stat code the hero does not have is reported once, with the relic named, and the
    // firing does not crash.
    log::LogCapture capture;
    auto missing = MakeRelic("Odd", {{"PlayerTurnBehaviors", R"([{"$type":"RelicsBhStatBonus","statCode":"Luck","value":4}])"}});
    Act(world, *missing, cards, "pt");
    EXPECT_EQ(capture.Count(log::Level::Error, "RelicsBhStatBonus: 스탯 'Luck' 없음 (relics: Odd)"), 1);
}

// Raises and cuts are summed as percents of the base before they are applied: 80 with +25 and -10
// is 80 times 1.15, or 92. Applied one after the other they would give 100 and then 90.
TEST(RelicResources, MaxHpRaisesAndLoweringsAddUpOnTheBaseHp) {
    struct Case {
        float baseMax, raise, cut;
        std::string afterRaise, afterCut;
    };
    // The rows with 50 and 54 pin the rounding of halves to the even number: 62.5 becomes 62 and
    // 67.5 becomes 68. Their cut of 0 checks that a cut without effect leaves the raise as it is.
    const std::vector<Case> cases = {
        {80, 25, 10, "hp100/100", "hp92/92"},
        {50, 25, 0, "hp62/62", "hp62/62"},
        {54, 25, 0, "hp68/68", "hp68/68"},
    };
    for (const auto& c : cases) {
        RelicBattleFixture world(1);
        // Starting at full HP shows that the current HP follows the maximum up and down.
        SetMaxHp(*world.hero, c.baseMax, c.baseMax);
        auto raise = MakeRelic("Heart", {{"AcquireBehaviors", R"([{"$type":"RelicsBhHpMax","value":)" + Num(c.raise) + "}]"}});
        auto cut = MakeRelic("Curse", {{"AcquireBehaviors", R"([{"$type":"RelicsBhHpMaxDecrease","value":)" + Num(c.cut) + "}]"}});
        const auto hp = [&] { return "hp" + Num(world.hero->CurrentHp()) + "/" + Num(world.hero->MaxHp()); };
        std::vector<std::unique_ptr<Card>> cards;
        Act(world, *raise, cards, "aq");
        EXPECT_EQ(hp(), c.afterRaise) << c.baseMax;
        Act(world, *raise, cards, "aq");
        EXPECT_EQ(hp(), c.afterRaise) << "set anew, not doubled";
        Act(world, *cut, cards, "aq");
        EXPECT_EQ(hp(), c.afterCut) << c.baseMax;
        // The cut goes first and the raise second, so in between the raise stands alone; after
        // both, the maximum must be exactly the base, with no rounding left over from the steps.
        Act(world, *cut, cards, "remove");
        Act(world, *raise, cards, "remove");
        EXPECT_EQ(world.hero->MaxHp(), c.baseMax) << "removing both relics leaves the base max HP";
        // Removing the raise lowers the maximum, and the current HP must not stay above it.
        EXPECT_LE(world.hero->CurrentHp(), c.baseMax);
    }
}

// A buddy who joins after the firing gets the raise through a separate call, and the battle's end
// has to find that buddy too, although it was not among the receivers when the relic fired.
TEST(RelicResources, MaxHpForAlliesReachesALateBuddyAndEndsForEveryone) {
    RelicBattleFixture world(1);
    world.AddBuddy("b1");
    auto relic = MakeRelic("Bond", {{"BattleStartBehaviors", R"([{"$type":"RelicsBhHpMax","value":10,"target":"AllAllies","endTiming":"BattleEnd"}])"}});
    std::vector<std::unique_ptr<Card>> cards;
    Act(world, *relic, cards, "bs");
    EXPECT_EQ(world.hero->MaxHp(), 110.0f);
    EXPECT_EQ(world.buddies[0]->MaxHp(), 110.0f);
    Creature& late = world.AddBuddy("b2");
    // Nothing fires here. The relic hands on the 10 percent it worked out at battle start, so the
    // call depends on that firing having come first.
    relic->ApplyToNewAlly(&late);
    EXPECT_EQ(late.MaxHp(), 110.0f) << "the percent last resolved";
    Act(world, *relic, cards, "end:BattleEnd");
    EXPECT_EQ(world.hero->MaxHp(), 100.0f);
    EXPECT_EQ(world.buddies[0]->MaxHp(), 100.0f);
    EXPECT_EQ(late.MaxHp(), 100.0f);
}

TEST(RelicResources, MaxHpCountedStepsAreCapped) {
    RelicBattleFixture world(1);
    auto relic = MakeRelic("Trophy", {{"PlayerTurnBehaviors",
                                       R"([{"$type":"RelicsBhHpMax","value":5,"maxValue":20,"count":{"type":"CardUseCountInTurn","cardUseCountInTurn":"X"}}])"}});
    auto x = MakeRelicCard("X");
    // Six plays of the same card: the count goes by the card's code, so one card object can stand
    // in the list several times.
    world.battle.hands.plays.assign(6, x.get());
    std::vector<std::unique_ptr<Card>> cards;
    Act(world, *relic, cards, "pt");
    EXPECT_EQ(world.hero->MaxHp(), 120.0f) << "6 steps of 5, capped at 20";
    // The relic has a single behaviour, so index 0 is the raise. The cast result is used unchecked
    // below.
    const auto* raise = dynamic_cast<const RelicsBhHpMax*>(relic->AllBehaviors()[0]);
    // The cap shows in the steps as well: 6 were played, but 20 divided by 5 allows 4.
    EXPECT_EQ(raise->CurrentSteps(&world.battle), 4);
    EXPECT_EQ(raise->CurrentBonus(&world.battle), 20.0f);
    EXPECT_TRUE(raise->IsDynamic());
}

// A restore reapplies the raise that has no end timing and skips the one that ends with the
// battle. Had the 50 percent lowering been applied too, the result would be 60 and not 110.
TEST(RelicResources, ARestoredRunGetsBackOnlyTheRunLongMaxHp) {
    RelicBattleFixture world(1);
    auto relic = MakeRelic("Mixed", {{"AcquireBehaviors", R"([{"$type":"RelicsBhHpMax","value":10}])"},
                                     {"BattleStartBehaviors", R"([{"$type":"RelicsBhHpMaxDecrease","value":50,"endTiming":"BattleEnd"}])"}});
    RelicsBhHpMax::ReapplyOnRestore(*relic, *world.hero, &world.battle);
    EXPECT_EQ(world.hero->MaxHp(), 110.0f) << "the battle-only lowering is not made permanent";
    // A second call must find the raise in place and leave it, or the maximum would climb with
    // each restore.
    RelicsBhHpMax::ReapplyOnRestore(*relic, *world.hero, &world.battle);
    EXPECT_EQ(world.hero->MaxHp(), 110.0f) << "applied once";
    // The pair of end calls has to bring 110 back to exactly 100. The lowering was not applied, so
    // ending it must not add anything.
    relic->EndTiming(RelicsBhEndTiming::None, &world.battle);
    relic->EndTiming(RelicsBhEndTiming::BattleEnd, &world.battle);
    EXPECT_EQ(world.hero->MaxHp(), 100.0f) << "removing the restored relic takes its raise back";
}

// Mana bonuses are set under a key while hand size adds up, so two firings of 2 mana give 3 + 2 =
// 5, but two firings of 1 hand size give 5 + 2 = 7. Some mana relics raise the stat for good even
// when their data carries an end timing, and those rows expect the value to survive the end.
TEST(RelicResources, ManaAndHandSize) {
    // For mana per enemy, holders count and stacks do not: two of three enemies hold Weaken, so 2
    // times 2 on top of 3 is 7. Next-turn mana is decided when the turn ends but arrives with the
    // following turn start, so the state right after the end still reads 3. Once per battle means
    // a second turn ending with mana left adds nothing.
    const std::vector<Scenario> scenarios = {
        {"mana bonus of 2 fired twice is one bonus, gone at the end", "PlayerTurnBehaviors",
         R"({"$type":"RelicsBhMana","count":2,"endTiming":"BattleEnd"})", 1, 0,
         {{"pt", "hp100/100 sh0 mana5 hands5 heal0 gain0"}, {"pt", "hp100/100 sh0 mana5 hands5 heal0 gain0"},
          {"end:BattleEnd", "hp100/100 sh0 mana3 hands5 heal0 gain0"}}},
        {"hand size each turn, back at its end by what it added", "PlayerTurnBehaviors",
         R"({"$type":"RelicsBhHands","count":1,"endTiming":"TurnEnd"})", 1, 0,
         {{"pt", "hp100/100 sh0 mana3 hands6 heal0 gain0"}, {"turn", "hp100/100 sh0 mana3 hands5 heal0 gain0"},
          {"pt", ""}, {"pt", "hp100/100 sh0 mana3 hands7 heal0 gain0"}, {"turn", "hp100/100 sh0 mana3 hands5 heal0 gain0"}}},
        {"a run-long hand size comes back off with the relic", "AcquireBehaviors", R"({"$type":"RelicsBhHands","count":1})", 1, 0,
         {{"aq", "hp100/100 sh0 mana3 hands6 heal0 gain0"}, {"bs", "hp100/100 sh0 mana3 hands6 heal0 gain0"},
          {"remove", "hp100/100 sh0 mana3 hands5 heal0 gain0"}}},
        {"enemy buff mana: three applications, the end takes all three back", "EnemyBuffTakeBehaviors",
         R"({"$type":"RelicsBhEnemyBuffMana","buff":"Poison","count":1,"endTiming":"TurnEnd"})", 1, 0,
         {{"ebt:e1:Weaken", "hp100/100 sh0 mana3 hands5 heal0 gain0"}, {"ebt:e1:Poison", ""}, {"ebt:e1:Poison", ""},
          {"ebt:e1:Poison", "hp100/100 sh0 mana6 hands5 heal0 gain0"}, {"end:TurnEnd", "hp100/100 sh0 mana3 hands5 heal0 gain0"}}},
        {"mana per enemy holding the buff, for the rest of the run", "PlayerTurnBehaviors",
         R"({"$type":"RelicsBhEnemyBuffCountMana","buff":"Weaken","manaPerEnemy":2,"endTiming":"TurnEnd"})", 3, 0,
         {{"give:e1:Weaken:1", ""}, {"give:e3:Weaken:4", ""}, {"pt", "hp100/100 sh0 mana7 hands5 heal0 gain0"},
          {"turn", "hp100/100 sh0 mana7 hands5 heal0 gain0"}}},
        {"card-use mana raises per-turn mana for good at every matching play", "CardUseBehaviors",
         R"({"$type":"RelicsBhCardUseMana","card":"Spark","count":1,"endTiming":"BattleEnd"})", 1, 0,
         {{"cu:Spark", ""}, {"cu:Other", ""}, {"cu:Spark", "hp100/100 sh0 mana5 hands5 heal0 gain0"},
          {"end:BattleEnd", "hp100/100 sh0 mana5 hands5 heal0 gain0"}}},
        {"next-turn mana: a turn ending with mana left raises mana from the next turn on", "PlayerTurnBehaviors",
         R"({"$type":"RelicsBhNextTurnMana","minMana":1,"count":1,"endTiming":"TurnEnd"})", 1, 0,
         {{"pt", ""}, {"mana:1", ""}, {"turn", "hp100/100 sh0 mana3 hands5 heal0 gain0"}, {"pt", "hp100/100 sh0 mana4 hands5 heal0 gain0"},
          {"mana:0", ""}, {"turn", ""}, {"pt", "hp100/100 sh0 mana4 hands5 heal0 gain0"}}},
        {"next-turn mana once per battle", "PlayerTurnBehaviors",
         R"({"$type":"RelicsBhNextTurnMana","count":1,"oncePerBattle":true,"endTiming":"TurnEnd"})", 1, 0,
         {{"mana:2", ""}, {"pt", ""}, {"turn", ""}, {"pt", "hp100/100 sh0 mana4 hands5 heal0 gain0"}, {"turn", ""},
          {"pt", "hp100/100 sh0 mana4 hands5 heal0 gain0"}}},
    };
    for (const auto& s : scenarios) Play(s, Res);
}

TEST(RelicResources, ManaRestoredBySaveIsReplacedNotDoubledAndEnds) {
    RelicBattleFixture world(1);
    auto relic = MakeRelic("Well", {{"PlayerTurnBehaviors", R"([{"$type":"RelicsBhMana","count":2,"endTiming":"BattleEnd"}])"}});
    // Stands for a bonus read back from a save before the relic has fired. The firing has to
    // overwrite this key; a second key would give 3 + 2 + 2 = 7 instead of 5.
    StatOf(*world.hero, "Mana").SetBonusValue(core::StatKey("RelicsBhMana_Well"), 2);
    std::vector<std::unique_ptr<Card>> cards;
    Act(world, *relic, cards, "pt");
    EXPECT_EQ(StatOf(*world.hero, "Mana").Value(), 5.0f);
    Act(world, *relic, cards, "end:BattleEnd");
    EXPECT_EQ(StatOf(*world.hero, "Mana").Value(), 3.0f);
    StatOf(*world.hero, "Mana").SetBonusValue(core::StatKey("RelicsBhMana_Well"), 2);
    // The clone has fired nothing, so it can take the bonus away by its key alone and not by a
    // remembered amount.
    relic->Clone()->EndTiming(RelicsBhEndTiming::BattleEnd, &world.battle);
    EXPECT_EQ(StatOf(*world.hero, "Mana").Value(), 3.0f) << "a restored battle-only bonus ends with its battle";

    auto allies = MakeRelic("Pact", {{"AcquireBehaviors", R"([{"$type":"RelicsBhMana","count":2,"target":"AllAllies"},{"$type":"RelicsBhHands","count":1,"target":"AllAllies"}])"}});
    int32_t mana = 0, hands = 0;
    // Collects what buddies get from run-long ally bonuses into the two counters. Neither
    // behaviour has an end timing, which is what makes them count here.
    allies->AddPermanentAllyResource(mana, hands);
    EXPECT_EQ(mana, 2);
    EXPECT_EQ(hands, 1);
}

// A buddy's share goes into a pending budget for its next turn and not into stats. Run-long
// bonuses must stay out of it when fired, since they are handed over at battle start and would
// otherwise count twice.
TEST(RelicResources, AlliesFiringsGiveBuddiesTheirNextTurnsManaAndHandSize) {
    struct Case {
        const char* name;
        std::string behavior;
        int firings;
        std::string prepare;  // an action before the firings
        std::string player;   // "mana hands" of the player after the firings
        int32_t pendingMana, pendingHands;
    };
    // With two firings of 2 mana the player stands at 3 + 2 = 5 because the bonus is set, while
    // the buddy collects 2 + 2 = 4. For hand size both sides add up: 5 + 2 = 7 and a pending 2.
    const std::vector<Case> cases = {
        {"mana with an end timing: the player's bonus is set, the buddy's adds up", R"({"$type":"RelicsBhMana","count":2,"target":"AllAllies","endTiming":"TurnEnd"})",
         2, "", "5 5", 4, 0},
        {"hand size with an end timing: both add up", R"({"$type":"RelicsBhHands","count":1,"target":"AllAllies","endTiming":"TurnEnd"})", 2, "",
         "3 7", 0, 2},
        {"run-long mana: the buddy's share comes at battle start, not from a firing",
         R"({"$type":"RelicsBhMana","count":2,"target":"AllAllies"})", 1, "", "5 5", 0, 0},
        {"run-long hand size likewise", R"({"$type":"RelicsBhHands","count":1,"target":"AllAllies"})", 1, "", "3 6", 0, 0},
        {"a dead buddy gets nothing", R"({"$type":"RelicsBhMana","count":2,"target":"AllAllies","endTiming":"TurnEnd"})", 1, "kill:b1", "5 5",
         0, 0},
        {"the player target leaves the buddy alone", R"({"$type":"RelicsBhHands","count":1,"endTiming":"TurnEnd"})", 1, "", "3 6", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelicBattleFixture world(1);
        world.AddBuddy("b1");
        auto relic = MakeRelic("Pact", {{"PlayerTurnBehaviors", "[" + c.behavior + "]"}});
        // The row is validated first, so a mistyped field fails here and does not pass as a relic
        // that does nothing, which several rows expect for the buddy.
        ASSERT_EQ(Relics::CheckRow(relic->Row(), RelicRegistry()).size(), 0u);
        std::vector<std::unique_ptr<Card>> cards;
        if (!c.prepare.empty()) Act(world, *relic, cards, c.prepare);
        for (int i = 0; i < c.firings; ++i) Act(world, *relic, cards, "pt");
        EXPECT_EQ(Num(StatOf(*world.hero, "Mana").Value()) + " " + Num(StatOf(*world.hero, "Hands").Value()), c.player);
        auto* hands = dynamic_cast<BuddyCreature&>(*world.buddies[0]).HandsState();
        EXPECT_EQ(hands->PendingBonusMana, c.pendingMana);
        EXPECT_EQ(hands->PendingBonusHandCount, c.pendingHands);
        // Taking the budget also empties the pending amounts, so they have to be checked before
        // this call. The buddy's own turn is worth 2 mana and 3 draws before any bonus.
        const auto budget = hands->TakeTurnBudget();
        EXPECT_EQ(budget.Mana, 2 + c.pendingMana) << "the buddy's next turn starts with the bonus";
        EXPECT_EQ(budget.Draw, 3 + c.pendingHands);
        EXPECT_EQ(hands->PendingBonusMana + hands->PendingBonusHandCount, 0) << "spent by that turn";
    }

    // A buddy without a battle hand is a receiver that takes nothing.
    RelicBattleFixture world(1);
    // The ally firing must skip this buddy without dropping the player's own bonus, which is still
    // checked below.
    dynamic_cast<BuddyCreature&>(world.AddBuddy("b1")).SetHandsState(nullptr);
    auto relic = MakeRelic("Pact", {{"PlayerTurnBehaviors", R"([{"$type":"RelicsBhMana","count":2,"target":"AllAllies","endTiming":"TurnEnd"}])"}});
    std::vector<std::unique_ptr<Card>> cards;
    Act(world, *relic, cards, "pt");
    EXPECT_EQ(StatOf(*world.hero, "Mana").Value(), 5.0f);
}

// The fake hand records each draw request as its amount, so the lists compare both how often a
// relic drew and how many cards.
TEST(RelicResources, DrawsAndCosts) {
    RelicBattleFixture world(2);
    std::vector<std::unique_ptr<Card>> cards;
    auto& hands = world.battle.hands;

    auto draw = MakeRelic("Quill", {{"CardUseBehaviors", R"([{"$type":"RelicsBhCardUseDraw","card":"Scroll","count":2,"usesPerTurn":1}])"}});
    Act(world, *draw, cards, "cu:Other");
    Act(world, *draw, cards, "cu:Scroll");
    Act(world, *draw, cards, "cu:Scroll");
    EXPECT_EQ(hands.draws, std::vector<int32_t>{2}) << "another card first does not use up the turn";

    // Both lists are emptied between relics, because the next one counts the plays and would
    // otherwise start with those of the last.
    hands.draws.clear();
    hands.plays.clear();
    // The draw comes when the count of the turn is exactly 3, not from 3 upwards: the fourth play
    // adds nothing, and two uses of x2 go from 2 to 4 and draw nothing. After a new turn, one play
    // and an x2 reach 3 and draw again.
    auto counted = MakeRelic("Abacus", {{"CardUseBehaviors", R"([{"$type":"RelicsBhCardUseCountDraw","threshold":3,"count":1,"waitTime":0}])"}});
    // Inside this test the name hides the scenario function Play used by the others.
    struct Play {
        std::string action;
        std::vector<int32_t> draws;
    };
    for (const Play& p : std::vector<Play>{{"cu:A", {}}, {"cu:A", {}}, {"cu:A", {1}}, {"cu:A", {1}}, {"turn", {1}}, {"cu:A", {1}},
                                           {"cu:A:x2", {1, 1}}, {"turn", {1, 1}}, {"cu:A:x2", {1, 1}}, {"cu:A:x2", {1, 1}}}) {
        Act(world, *counted, cards, p.action);
        EXPECT_EQ(hands.draws, p.draws) << p.action;
    }

    hands.draws.clear();
    hands.plays.clear();
    auto nextDraw = MakeRelic("Tome", {{"PlayerTurnBehaviors", R"([{"$type":"RelicsBhNextTurnDraw","threshold":4,"count":2,"endTiming":"TurnEnd"}])"}});
    Act(world, *nextDraw, cards, "pt");
    Act(world, *nextDraw, cards, "cu:A:x4");
    // The end timing is raised directly, after the plays: the relic judges the four plays here and
    // draws at the next turn start. The first turn start must draw nothing, as the list holds a
    // single 2.
    nextDraw->EndTiming(RelicsBhEndTiming::TurnEnd, &world.battle);
    Act(world, *nextDraw, cards, "pt");
    EXPECT_EQ(hands.draws, std::vector<int32_t>{2});

    hands.draws.clear();
    auto plain = MakeRelic("Map", {{"BattleStartBehaviors", R"([{"$type":"RelicsBhDraw","count":{"count":3}}])"}});
    Act(world, *plain, cards, "bs");
    EXPECT_EQ(hands.draws, std::vector<int32_t>{3});
}

// The cut is undone by what it really took. A cost of 1 cut by 2 loses 1, so the card returns to
// 1; giving back the nominal 2 would leave it at 2.
TEST(RelicResources, ACostCutComesBack) {
    RelicBattleFixture world(1);
    std::vector<std::unique_ptr<Card>> cards;
    auto a = MakeRelicCard("A");
    auto b = MakeRelicCard("B");
    RelicHandCard ha(a.get()), hb(b.get());
    world.battle.hands.handCards = {&ha, &hb};
    // Scripted rolls make the choice repeatable: the first firing has to land on B and the second
    // on A.
    world.bindings.rolls.rolls = {60.0, 10.0};
    world.battle.battleRandom.Inject(BattleRoll::Relic, &world.bindings.rolls);
    auto cut = MakeRelic("Coupon", {{"PlayerTurnBehaviors", R"([{"$type":"RelicsBhRandomCostReduce","count":2,"endTiming":"TurnEnd"}])"}});
    Act(world, *cut, cards, "pt");
    EXPECT_EQ(b->Cost(), 0) << "a card of cost 1 cut by 2 costs 0";
    EXPECT_EQ(a->Cost(), 1);
    Act(world, *cut, cards, "pt");
    EXPECT_EQ(b->Cost(), 1) << "picking again gives the earlier cut back first";
    EXPECT_EQ(a->Cost(), 0);
    Act(world, *cut, cards, "turn");
    EXPECT_EQ(a->Cost(), 1);
    EXPECT_EQ(b->Cost(), 1);
    // The battle holds a plain pointer to the scripted rolls, so it is taken out again before the
    // world goes away.
    world.battle.battleRandom.Inject(BattleRoll::Relic, nullptr);

}

// The count is an upper limit: with 5 asked and two other cards in hand, 2 are discarded, and with
// no other card nothing happens.
TEST(RelicResources, DiscardsOtherHandCardsAtRandom) {
    struct Case {
        int count;
        int others;
        size_t discarded;
    };
    for (const Case& c : std::vector<Case>{{1, 0, 0}, {1, 3, 1}, {5, 2, 2}}) {
        RelicBattleFixture world(1);
        auto played = MakeRelicCard("Played");
        std::vector<std::unique_ptr<Card>> others;
        std::vector<std::unique_ptr<RelicHandCard>> handCards;
        // The played card is put in the hand on purpose, to show that it is excluded from the
        // choice even though it is still there.
        handCards.push_back(std::make_unique<RelicHandCard>(played.get()));
        for (int i = 0; i < c.others; ++i) {
            others.push_back(MakeRelicCard("O" + std::to_string(i)));
            handCards.push_back(std::make_unique<RelicHandCard>(others.back().get()));
        }
        for (auto& h : handCards) world.battle.hands.handCards.push_back(h.get());
        auto relic = MakeRelic("Chaos", {{"CardUseBehaviors", R"([{"$type":"RelicsBhCardUseDiscard","count":)" + std::to_string(c.count) + "}]"}});
        auto task = relic->ExecuteCardUsed(played.get(), &world.battle);
        // There is no pause in this behaviour, so the task must be finished as soon as the call
        // returns; the lists below are read without running a clock.
        ASSERT_TRUE(task.IsCompletedSuccessfully());
        EXPECT_EQ(world.battle.hands.discarded.size(), c.discarded);
        for (Card* card : world.battle.hands.discarded) EXPECT_NE(card, played.get()) << "the played card is never discarded";
    }
}

// Chances of 100 and 0 settle the roll, so no scripted rolls are needed. The extra resolution sits
// on the card object itself and has to be removed again, or a later play of the same card would
// keep it.
TEST(RelicResources, ContinuousResolvesTheCardOnceMoreByChance) {
    for (const float chance : {100.0f, 0.0f}) {
        RelicBattleFixture world(1);
        auto relic = MakeRelic("Echo", {{"CardUseBehaviors", R"([{"$type":"RelicsBhCardUseContinuous","card":"Bolt","chance":)" + Num(chance) + "}]"}});
        auto bolt = MakeRelicCard("Bolt");
        auto other = MakeRelicCard("Other");
        relic->ExecuteBeforeCardUse(*bolt, &world.battle);
        EXPECT_EQ(bolt->ContinuousCount(), chance > 0 ? 2 : 1) << chance;
        // This call does double duty: it does not match the relic's card, and it is the moment the
        // earlier bonus comes off.
        relic->ExecuteBeforeCardUse(*other, &world.battle);
        EXPECT_EQ(bolt->ContinuousCount(), 1) << "the next card takes the extra resolution off";
        EXPECT_EQ(other->ContinuousCount(), 1);
        EXPECT_EQ(world.battle.relicLog.RelicLines(), chance > 0 ? 1 : 0) << "a failed roll spends no use";
    }
}

// The wait time is shared out among the strikes: 0.5 seconds over three strikes is a sixth of a
// second each, with a pause between strikes but none after the last.
TEST(RelicResources, VolleySplitsItsDamageAndPausesOnTheGameClock) {
    // The loop and clock are declared before the world and the tasks, so they are destroyed after
    // them.
    platform::loop::FrameLoop frames{60};
    platform::loop::VirtualClock clock{frames};
    RelicBattleFixture world(2);
    auto relic = MakeRelic("Storm", {{"CardUseBehaviors",
                                      R"([{"$type":"RelicsBhCardUseDamage","card":"Bolt","damagePercent":100,"damageCount":3,"waitTime":0.5}])"}});
    auto bolt = MakeRelicCard("Bolt");
    // Counts log lines, one for each target of each strike, so three strikes on two enemies make
    // 6.
    const auto hits = [&] {
        int n = 0;
        for (const auto& line : world.battle.relicLog.lines) n += line.rfind("damage hero>", 0) == 0 ? 1 : 0;
        return n;
    };
    const double start = frames.Time().Time;
    // The call runs up to the first pause before it returns, so the first strike is already logged
    // while the task is still open.
    auto task = relic->ExecuteCardUsed(bolt.get(), &world.battle);
    EXPECT_EQ(hits(), 2) << "the first strike hits both enemies at once";
    EXPECT_FALSE(task.IsCompleted());
    ASSERT_TRUE(clock.RunUntil([&] { return task.IsCompleted(); }));
    EXPECT_EQ(hits(), 6);
    // The tolerance is two frames at 60 per second, since a pause can end no sooner than on a
    // frame.
    EXPECT_NEAR(frames.Time().Time - start, 2 * 0.5 / 3, 1.0 / 30) << "two pauses of a sixth of a second";

    // A first strike that kills every target drops the rest.
    world.battle.relicLog.lines.clear();
    // With 1 HP each, even a third of the damage kills, so the two remaining strikes have no
    // target and the task must still complete.
    for (auto& enemy : world.enemies) enemy->SetCurrentHp(1);
    auto lethal = relic->ExecuteCardUsed(bolt.get(), &world.battle);
    ASSERT_TRUE(clock.RunUntil([&] { return lethal.IsCompleted(); }));
    EXPECT_EQ(hits(), 2);
}

}  // namespace
}  // namespace cb::domain::test
