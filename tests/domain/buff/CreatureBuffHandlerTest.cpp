/*
 * Drives the buff lists of two creatures in a scripted battle and checks what they hold, what they
 * do to stats, hp and shield, and in which order their events arrive. A scenario table runs steps
 * such as apply, fire and hit, comparing a one-line text of both creatures after each; the tests
 * after it look at ordering, waiting, failing, ending and queries. Behaviours that wait are
 * steered through a static Gate, a completion source local to a test: it is set before the buff
 * acts, completed to let the step go on, and cleared at the end. Operations on a list return
 * tasks, which are complete at once unless a behaviour waits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "domain/buff/BuffBhBurn.h"
#include "domain/buff/BuffBhStat.h"
#include "domain/buff/BuffEffects.h"
#include "domain/creature/Enemy.h"
#include "domain/creature/IRelicHooks.h"
#include "domain/creature/Player.h"
#include "domain/creature/Stats.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/CompletionSource.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorClassBuilder.h"
#include "tests/domain/buff/BuffFixture.h"

namespace cb::domain::test {
namespace {

using tables::BattleTrigger;
using tables::BuffUseTiming;

// A ward that keeps every debuff off its holder (the sample content has no immunity).
class BuffBhTestWard final : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    // The decision rests on the incoming buff's debuff flag alone, so Poison is refused while
    // Strength gets in.
    bool Blocks(const Buff&, const Buff& incoming) const override { return incoming.IsDebuff(); }
    BuffSpend SpendOnUse() const override { return BuffSpend::None; }
};
const tables::BehaviorClassInfo& BuffBhTestWard::StaticClass() {
    // A function-local static is built on the first call and lives until the program ends, so the
    // returned reference stays valid for the registry. The other test behaviours follow the same
    // pattern.
    static const tables::BehaviorClassInfo info =
        tables::BehaviorClassBuilder<BuffBhTestWard>("BuffBhTestWard").Root(BuffBehavior::StaticRoot()).Build();
    return info;
}

// Waits at its use until the test lets it go; spends nothing.
class BuffBhTestWait final : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    // Static because the behaviour object is made by the registry and a test has no other handle
    // on it. It points at a source on a test's stack, so it must be set before a buff of this
    // class is used and cleared before that source goes.
    static inline platform::async::CompletionSource<void>* Gate = nullptr;
    platform::async::Task<void> OnUse(Buff&, const BuffUse&, platform::async::CancellationToken) const override { return Gate->Task(); }
    // The stack goes after the wait, not before it: "Slow" at 2 reads 1 once the gate has opened.
    BuffSpend SpendOnUse() const override { return BuffSpend::One; }
};
const tables::BehaviorClassInfo& BuffBhTestWait::StaticClass() {
    static const tables::BehaviorClassInfo info =
        tables::BehaviorClassBuilder<BuffBhTestWait>("BuffBhTestWait").Root(BuffBehavior::StaticRoot()).Build();
    return info;
}

// Charged: waits until the test lets it go (then shields as a plain charge would not).
class BuffBhTestWaitCharged final : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    static inline platform::async::CompletionSource<void>* Gate = nullptr;
    // Dereferences Gate without a check, so a buff of this class may reach its threshold only
    // while a test has set one.
    platform::async::Task<void> OnCharged(Buff&, platform::async::CancellationToken) const override { return Gate->Task(); }
};
const tables::BehaviorClassInfo& BuffBhTestWaitCharged::StaticClass() {
    static const tables::BehaviorClassInfo info =
        tables::BehaviorClassBuilder<BuffBhTestWaitCharged>("BuffBhTestWaitCharged").Root(BuffBehavior::StaticRoot()).Build();
    return info;
}

// Its applied step waits until the test lets it go.
class BuffBhTestWaitApplied final : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    static inline platform::async::CompletionSource<void>* Gate = nullptr;
    // Waits inside the receiving list's take, before the application reaches the caster's list,
    // which is how a test can tell the steps before the wait from those after it.
    platform::async::Task<void> OnApplied(Buff&, platform::async::CancellationToken) const override { return Gate->Task(); }
};
const tables::BehaviorClassInfo& BuffBhTestWaitApplied::StaticClass() {
    static const tables::BehaviorClassInfo info =
        tables::BehaviorClassBuilder<BuffBhTestWaitApplied>("BuffBhTestWaitApplied").Root(BuffBehavior::StaticRoot()).Build();
    return info;
}

// Fails whenever its stack moves.
class BuffBhTestBrittle final : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    // Throws straight from a hook without a task, so the exception surfaces inside the list's own
    // call and not through something it awaits.
    void OnStackChanged(Buff&, int32_t, int32_t) const override { throw std::runtime_error("brittle stack"); }
};
const tables::BehaviorClassInfo& BuffBhTestBrittle::StaticClass() {
    static const tables::BehaviorClassInfo info =
        tables::BehaviorClassBuilder<BuffBhTestBrittle>("BuffBhTestBrittle").Root(BuffBehavior::StaticRoot()).Build();
    return info;
}

// Its end step is what the test gives it: a task the test finishes (Gate), else a throw.
class BuffBhTestEndStep final : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    static inline platform::async::CompletionSource<void>* Gate = nullptr;
    platform::async::Task<void> OnEnd(Buff&, platform::async::CancellationToken) const override {
        // A null Gate chooses the throw before any task exists. With a Gate the outcome is that of
        // its task: done, failed, or pending until the test decides.
        if (!Gate) throw std::runtime_error("end step thrown");
        return Gate->Task();
    }
};
const tables::BehaviorClassInfo& BuffBhTestEndStep::StaticClass() {
    static const tables::BehaviorClassInfo info =
        tables::BehaviorClassBuilder<BuffBhTestEndStep>("BuffBhTestEndStep").Root(BuffBehavior::StaticRoot()).Build();
    return info;
}

// Columns not named here keep their zero values. The id may be 0 for a row that serves only to
// name a code, as the Sub step does.
tables::BuffRow TestRow(int32_t id, const char* code, BuffUseTiming timing, const char* behavior, bool debuff = false) {
    tables::BuffRow row{};
    row.Id = id;
    row.CodeName = code;
    row.BuffUseTiming = timing;
    row.Behavior = behavior;
    row.IsDebuff = debuff;
    return row;
}

// Two creatures with their lists, the battle they share, and the templates the tests apply from.
class BuffList : public ::testing::Test {
protected:
    // The test behaviours are registered before the templates are built from rows that name them
    // by "$type". The battle then gets the templates, and the duel's two creatures are moved into
    // the fixture so that they live as long as the test.
    BuffList() {
        RegisterBuffBehaviors(registry);
        registry.Register(BuffBhTestWard::StaticClass());
        registry.Register(BuffBhTestWait::StaticClass());
        registry.Register(BuffBhTestWaitCharged::StaticClass());
        registry.Register(BuffBhTestBrittle::StaticClass());
        registry.Register(BuffBhTestWaitApplied::StaticClass());
        registry.Register(BuffBhTestEndStep::StaticClass());
        templates = std::make_unique<BuffTemplates>(
            registry, std::vector<tables::BuffRow>{TestRow(901, "Ward", BuffUseTiming::None, R"({"$type":"BuffBhTestWard"})"),
                                                TestRow(902, "Mark", BuffUseTiming::CasterTurnEnd, R"({"$type":"BuffBhStun"})", true),
                                                TestRow(903, "Echo", BuffUseTiming::ApplyBuff, R"({"$type":"BuffBhBuffApplyBonus"})"),
                                                TestRow(904, "Slow", BuffUseTiming::TurnStart, R"({"$type":"BuffBhTestWait"})"),
                                                TestRow(907, "Chill", BuffUseTiming::TurnStart,
                                                        R"({"$type":"BuffBhFrost","damagePercent":10,"maxStack":4})", true),
                                                TestRow(908, "Leech", BuffUseTiming::ApplyDamage, R"({"$type":"BuffBhHeal","stackValue":2})"),
                                                TestRow(909, "Murk", BuffUseTiming::CasterTurnEnd, R"({"$type":"BuffBhStun"})", true),
                                                TestRow(910, "Fade", BuffUseTiming::None, R"({"$type":"BuffBhTestEndStep"})")});
        battle.templates = templates.get();
        bindings.ScriptHitsOf(battle);
        Duel duel(battle);
        hero = std::move(duel.hero);
        foe = std::move(duel.foe);
    }

    // Anything other than 'h' means the foe.
    Creature& Who(char who) { return who == 'h' ? *hero : *foe; }
    // Gives the held buff, or null when the receiver refuses it. Tests that expect a refusal
    // depend on that null.
    std::shared_ptr<Buff> Apply(const char* code, int32_t stack, char from, char to) {
        return ApplyNow((*templates)[code], stack, Who(from), Who(to));
    }
    // The exact text the scenario table compares, so a change of wording here or in Describe
    // touches every expected string.
    std::string State() { return "hero" + Describe(*hero) + " | foe" + Describe(*foe); }

    CombatBindings bindings;
    // Members are destroyed in reverse order: the creatures go first, then the battle, the
    // templates and last the registry and bindings, so nothing is freed while a later member still
    // points at it.
    tables::BehaviorTypeRegistry registry;
    std::unique_ptr<BuffTemplates> templates;
    BuffBattle battle;
    std::unique_ptr<Creature> hero;
    std::unique_ptr<FoeCreature> foe;
};

// What a scenario step does. The test's switch has one case for each value.
enum class Op { Apply, Fire, FireCasterSide, Charge, Sub, Hit, IndirectHit, EnemyTurn };

// The helper functions below fill this by position, so a member cannot be moved or added in the
// middle without changing them.
struct Step {
    Op Action;
    const char* Code = "";  // Apply, Sub
    int32_t N = 0;          // stacks (Apply, Sub), raw damage value (Hit), damage (IndirectHit)
    char From = 'f';        // caster / attacker ('h' hero, 'f' foe)
    char To = 'h';          // receiver / the list that fires
    BuffUseTiming Timing = BuffUseTiming::None;
    BattleTrigger Trigger = BattleTrigger::None;
    bool CasterIsEnemy = false;
    const char* Expected = "";  // State() after the step
};

// The steps run on one pair of creatures without a reset, so each expected text builds on the one
// before it.
struct Scenario {
    const char* Name;
    std::vector<Step> Steps;
};

Step Apply(const char* code, int32_t n, char from, char to, const char* expected) {
    return {Op::Apply, code, n, from, to, BuffUseTiming::None, BattleTrigger::None, false, expected};
}
// The list that fires goes into To, because the test picks its list from there. From is just a
// filler in this helper and in the next three.
Step Fire(BuffUseTiming timing, char on, const char* expected) {
    return {Op::Fire, "", 0, 'f', on, timing, BattleTrigger::None, false, expected};
}
// The timing is fixed to CasterTurnEnd; the flag tells which side's casts are to be spent.
Step CasterSide(bool casterIsEnemy, char on, const char* expected) {
    return {Op::FireCasterSide, "", 0, 'f', on, BuffUseTiming::CasterTurnEnd, BattleTrigger::None, casterIsEnemy, expected};
}
Step ChargeBy(BattleTrigger trigger, char on, const char* expected) {
    return {Op::Charge, "", 0, 'f', on, BuffUseTiming::None, trigger, false, expected};
}
Step Sub(const char* code, int32_t n, char on, const char* expected) {
    return {Op::Sub, code, n, 'f', on, BuffUseTiming::None, BattleTrigger::None, false, expected};
}
// The value is a share of the attacker's attack in percent: 100 at attack 10 takes 10 hp, 600
// takes 60.
Step Hit(char from, char to, int32_t value, const char* expected) {
    return {Op::Hit, "", value, from, to, BuffUseTiming::None, BattleTrigger::None, false, expected};
}
// Here the number is the damage itself, with no attack in between: 5 takes 5 hp.
Step IndirectHit(char from, char to, int32_t damage, const char* expected) {
    return {Op::IndirectHit, "", damage, from, to, BuffUseTiming::None, BattleTrigger::None, false, expected};
}
// Has no expected text, since the test moves on without comparing after it. Put it before the
// steps that must happen outside the hero's turn.
Step EnemyTurn() { return {Op::EnemyTurn}; }

// Both creatures: HP 100, attack 10. "[code:stack ...] hp sh(ield) atk" of the hero, then the foe.
const Scenario kScenarios[] = {
    {"PoisonSpendsOneStackPerTurnStart",
     {Apply("Poison", 3, 'f', 'h', "hero[Poison:3] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Fire(BuffUseTiming::TurnStart, 'h', "hero[Poison:2] hp97 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Fire(BuffUseTiming::TurnEnd, 'h', "hero[Poison:2] hp97 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Fire(BuffUseTiming::TurnStart, 'h', "hero[Poison:1] hp95 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Fire(BuffUseTiming::TurnStart, 'h', "hero[] hp94 sh0 atk10 | foe[] hp100 sh0 atk10")}},
    {"StackBuffsOfOneCodeMergeIndependentOnesDoNot",
     {Apply("Poison", 2, 'f', 'h', "hero[Poison:2] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Apply("Poison", 3, 'f', 'h', "hero[Poison:5] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Apply("Stun", 1, 'f', 'h', "hero[Poison:5 Stun:1] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Apply("Stun", 1, 'f', 'h', "hero[Poison:5 Stun:1 Stun:1] hp100 sh0 atk10 | foe[] hp100 sh0 atk10")}},
    {"BurnDealsItsStacksOnceAndGoesOut",
     {Apply("Burn", 3, 'f', 'h', "hero[Burn:3] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Fire(BuffUseTiming::TurnStart, 'h', "hero[] hp97 sh0 atk10 | foe[] hp100 sh0 atk10")}},
    {"StatShareFollowsTheStacksAndLeavesWithTheBuff",
     {Apply("Strength", 3, 'h', 'h', "hero[Strength:3] hp100 sh0 atk13 | foe[] hp100 sh0 atk10"),
      Apply("Frail", 1, 'f', 'h', "hero[Strength:3 Frail:1] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Sub("Strength", 1, 'h', "hero[Strength:2 Frail:1] hp100 sh0 atk9 | foe[] hp100 sh0 atk10"),
      Sub("Strength", 5, 'h', "hero[Frail:1] hp100 sh0 atk7 | foe[] hp100 sh0 atk10"),
      Sub("Nothing", 1, 'h', "hero[Frail:1] hp100 sh0 atk7 | foe[] hp100 sh0 atk10")}},
    {"TurnEndBuffTakenInTheHoldersTurnSkipsThatTurnEnd",
     {Apply("Weaken", 2, 'f', 'h', "hero[Weaken:2] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Fire(BuffUseTiming::TurnEnd, 'h', "hero[Weaken:2] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Fire(BuffUseTiming::TurnEnd, 'h', "hero[Weaken:1] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      // Stun ignores the just-applied rule: it wears off at the same turn end.
      Apply("Stun", 1, 'f', 'h', "hero[Weaken:1 Stun:1] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Fire(BuffUseTiming::TurnEnd, 'h', "hero[] hp100 sh0 atk10 | foe[] hp100 sh0 atk10")}},
    {"TurnEndBuffTakenOutsideTheHoldersTurnActsAtTheNextTurnEnd",
     {EnemyTurn(), Apply("Weaken", 2, 'f', 'h', "hero[Weaken:2] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Fire(BuffUseTiming::TurnEnd, 'h', "hero[Weaken:1] hp100 sh0 atk10 | foe[] hp100 sh0 atk10")}},
    {"ChargeCountsItsTriggerAndFiresAtTheThreshold",
     {Apply("StaticCharge", 0, 'h', 'h', "hero[StaticCharge:0] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      ChargeBy(BattleTrigger::CardExecute, 'h', "hero[StaticCharge:1] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      ChargeBy(BattleTrigger::Draw, 'h', "hero[StaticCharge:1] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      ChargeBy(BattleTrigger::CardExecute, 'h', "hero[StaticCharge:2] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      ChargeBy(BattleTrigger::CardExecute, 'h', "hero[StaticCharge:0] hp100 sh6 atk10 | foe[] hp100 sh0 atk10"),
      // Spending never ends a Charge buff.
      Sub("StaticCharge", 3, 'h', "hero[StaticCharge:0] hp100 sh6 atk10 | foe[] hp100 sh0 atk10")}},
    {"AWardRefusesDebuffsAndLetsBuffsIn",
     {Apply("Ward", 1, 'h', 'h', "hero[Ward:1] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Apply("Poison", 2, 'f', 'h', "hero[Ward:1] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Apply("Strength", 1, 'f', 'h', "hero[Ward:1 Strength:1] hp100 sh0 atk11 | foe[] hp100 sh0 atk10")}},
    {"ApplicationsThroughAListFireItsApplyBuffTimingForListedCodes",
     {Apply("Venomous", 1, 'h', 'h', "hero[Venomous:1] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Apply("Poison", 2, 'h', 'f', "hero[Venomous:1] hp100 sh0 atk10 | foe[Poison:3] hp100 sh0 atk10"),
      Apply("Burn", 2, 'h', 'f', "hero[Venomous:1] hp100 sh0 atk10 | foe[Poison:3 Burn:2] hp100 sh0 atk10"),
      // The foe's own applications do not go through the hero's list.
      Apply("Poison", 1, 'f', 'f', "hero[Venomous:1] hp100 sh0 atk10 | foe[Poison:4 Burn:2] hp100 sh0 atk10")}},
    {"AnApplyBuffReactionWithoutCodesAnswersEveryOtherBuff",
     {Apply("Echo", 1, 'h', 'h', "hero[Echo:1] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Apply("Echo", 1, 'h', 'h', "hero[Echo:2] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Apply("Strength", 1, 'h', 'h', "hero[Echo:2 Strength:2] hp100 sh0 atk12 | foe[] hp100 sh0 atk10")}},
    {"ThornsAnswerDirectHitsOnly",
     {Apply("Thorns", 2, 'h', 'h', "hero[Thorns:2] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Hit('f', 'h', 100, "hero[Thorns:2] hp90 sh0 atk10 | foe[] hp98 sh0 atk10"),
      IndirectHit('f', 'h', 5, "hero[Thorns:2] hp85 sh0 atk10 | foe[] hp98 sh0 atk10")}},
    {"MutualThornsStopAfterOneReflection",
     {Apply("Thorns", 2, 'h', 'h', "hero[Thorns:2] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Apply("Thorns", 5, 'f', 'f', "hero[Thorns:2] hp100 sh0 atk10 | foe[Thorns:5] hp100 sh0 atk10"),
      Hit('f', 'h', 100, "hero[Thorns:2] hp90 sh0 atk10 | foe[Thorns:5] hp98 sh0 atk10")}},
    {"VulnerableRaisesDamageTakenUntilItWearsOff",
     {EnemyTurn(), Apply("Vulnerable", 1, 'f', 'h', "hero[Vulnerable:1] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Hit('f', 'h', 100, "hero[Vulnerable:1] hp85 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Fire(BuffUseTiming::TurnEnd, 'h', "hero[] hp85 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Hit('f', 'h', 100, "hero[] hp75 sh0 atk10 | foe[] hp100 sh0 atk10")}},
    {"WeakenLowersTheHoldersHits",
     {EnemyTurn(), Apply("Weaken", 1, 'h', 'f', "hero[] hp100 sh0 atk10 | foe[Weaken:1] hp100 sh0 atk10"),
      Hit('f', 'h', 100, "hero[] hp92 sh0 atk10 | foe[Weaken:1] hp100 sh0 atk10")}},
    {"BarrierAndRegenerationGrowWithStacks",
     {Hit('f', 'h', 200, "hero[] hp80 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Apply("Barrier", 2, 'h', 'h', "hero[Barrier:2] hp80 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Fire(BuffUseTiming::TurnStart, 'h', "hero[Barrier:1] hp80 sh6 atk10 | foe[] hp100 sh0 atk10"),
      EnemyTurn(), Apply("Regeneration", 2, 'h', 'h', "hero[Barrier:1 Regeneration:2] hp80 sh6 atk10 | foe[] hp100 sh0 atk10"),
      Fire(BuffUseTiming::TurnEnd, 'h', "hero[Barrier:1 Regeneration:1] hp84 sh6 atk10 | foe[] hp100 sh0 atk10")}},
    {"CasterTurnEndSpendsOnlyBuffsOfTheCastersSide",
     {Apply("Mark", 2, 'f', 'h', "hero[Mark:2] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Apply("Mark", 2, 'h', 'f', "hero[Mark:2] hp100 sh0 atk10 | foe[Mark:2] hp100 sh0 atk10"),
      CasterSide(false, 'h', "hero[Mark:2] hp100 sh0 atk10 | foe[Mark:2] hp100 sh0 atk10"),
      CasterSide(false, 'f', "hero[Mark:2] hp100 sh0 atk10 | foe[Mark:1] hp100 sh0 atk10"),
      CasterSide(true, 'h', "hero[Mark:1] hp100 sh0 atk10 | foe[Mark:1] hp100 sh0 atk10"),
      Fire(BuffUseTiming::TurnEnd, 'h', "hero[Mark:1] hp100 sh0 atk10 | foe[Mark:1] hp100 sh0 atk10")}},
    {"ApplyDamageReactsToTheHoldersOwnHitsOnly",
     {Hit('f', 'h', 600, "hero[] hp40 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Apply("Leech", 2, 'h', 'h', "hero[Leech:2] hp40 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Hit('h', 'f', 100, "hero[Leech:1] hp44 sh0 atk10 | foe[] hp90 sh0 atk10"),
      Hit('f', 'h', 100, "hero[Leech:1] hp34 sh0 atk10 | foe[] hp90 sh0 atk10")}},
    {"FrostFreezesAtItsThresholdAndThaws",
     {Apply("Frost", 2, 'f', 'h', "hero[Frost:2] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Fire(BuffUseTiming::TurnStart, 'h', "hero[Frost:1] hp98 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Apply("Frost", 1, 'f', 'h', "hero[Frost:2] hp98 sh0 atk10 | foe[] hp100 sh0 atk10"),
      // The third stack freezes: one Stun, and the frost's stacks are gone with it.
      Apply("Frost", 1, 'f', 'h', "hero[Stun:1] hp98 sh0 atk10 | foe[] hp100 sh0 atk10"),
      // Above the cap the stacks stop there (6), and every full 3 freezes once.
      Apply("Frost", 9, 'f', 'f', "hero[Stun:1] hp98 sh0 atk10 | foe[Stun:2] hp100 sh0 atk10")}},
    {"FrostWithoutAFreezeHoldsAtItsCap",
     {Apply("Chill", 3, 'f', 'h', "hero[Chill:3] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Apply("Chill", 3, 'f', 'h', "hero[Chill:4] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Fire(BuffUseTiming::TurnStart, 'h', "hero[Chill:3] hp96 sh0 atk10 | foe[] hp100 sh0 atk10")}},
    {"GrowthGivesStrengthEachTurnEndItLasts",
     {EnemyTurn(), Apply("Growth", 2, 'h', 'h', "hero[Growth:2] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Fire(BuffUseTiming::TurnEnd, 'h', "hero[Growth:1 Strength:1] hp100 sh0 atk11 | foe[] hp100 sh0 atk10"),
      Fire(BuffUseTiming::TurnEnd, 'h', "hero[Strength:2] hp100 sh0 atk12 | foe[] hp100 sh0 atk10"),
      Fire(BuffUseTiming::TurnEnd, 'h', "hero[Strength:2] hp100 sh0 atk12 | foe[] hp100 sh0 atk10")}},
    {"CardUseReactionsLastAndScaleWithStacks",
     {Apply("Momentum", 1, 'h', 'h', "hero[Momentum:1] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Apply("Bulwark", 2, 'h', 'h', "hero[Momentum:1 Bulwark:2] hp100 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Fire(BuffUseTiming::CardExecute, 'h', "hero[Momentum:1 Bulwark:2 Strength:1] hp100 sh4 atk11 | foe[] hp100 sh0 atk10"),
      // The shield comes from the attack as it is now, raised by the Strength just gained: 40% of 11
      // rounds to 4, 40% of 12 to 5.
      Fire(BuffUseTiming::CardExecute, 'h', "hero[Momentum:1 Bulwark:2 Strength:2] hp100 sh9 atk12 | foe[] hp100 sh0 atk10")}},
    {"WarmthHealsOnlyAtOrBelowItsThreshold",
     {EnemyTurn(), Hit('f', 'h', 600, "hero[] hp40 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Apply("Warmth", 3, 'h', 'h', "hero[Warmth:3] hp40 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Fire(BuffUseTiming::TurnEnd, 'h', "hero[Warmth:2] hp50 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Fire(BuffUseTiming::TurnEnd, 'h', "hero[Warmth:1] hp60 sh0 atk10 | foe[] hp100 sh0 atk10"),
      Fire(BuffUseTiming::TurnEnd, 'h', "hero[] hp60 sh0 atk10 | foe[] hp100 sh0 atk10")}},
};

// Each scenario gets a fixture of its own, so stacks, hp and the turn flag start afresh. One
// trace: Strength 3 lifts attack 10 to 13, Frail takes 3 off again, one Strength less gives 9, and
// once Strength has ended just the Frail share is left, 7.
class BuffScenario : public BuffList, public ::testing::WithParamInterface<Scenario> {};

TEST_P(BuffScenario, StacksAndEffectsAfterEachStep) {
    bindings.rolls.rolls.assign(64, 99.0);  // no critical hits, no evasion
    int index = 0;
    for (const Step& step : GetParam().Steps) {
        ++index;
        auto& list = BuffsOf(Who(step.To));
        // Starts out completed, so steps that produce no task pass the same check after the
        // switch.
        platform::async::Task<void> task = platform::async::Task<void>::CompletedTask();
        switch (step.Action) {
            case Op::Apply:
                // The result is left alone because a refusal is a valid outcome: under the Ward
                // the expected text simply lacks the Poison.
                Apply(step.Code, step.N, step.From, step.To);
                break;
            case Op::Fire:
                // Poison at 3 hurts for its stacks and then loses one, so three turn starts cost
                // 3, 2 and 1: hp 97, 95, 94. Warmth spends its stack even when it does not heal:
                // at hp 60 the last one goes and hp stays.
                task = list.UseStack(step.Timing);
                break;
            case Op::FireCasterSide:
                // Both creatures hold Mark 2, each cast by the other. Asking the hero's list for
                // the hero's side spends nothing, asking the foe's list takes it to 1, and the
                // enemy side then takes the hero's to 1.
                task = list.UseStackByCasterSide(step.Timing, step.CasterIsEnemy);
                break;
            case Op::Charge:
                // StaticCharge counts card plays: 0 to 1, a draw leaves it at 1, then 2, and the
                // third play reaches the threshold, gives 6 shield and sets the count back to 0.
                task = list.Charge(step.Trigger);
                break;
            case Op::Sub:
                // The buff passed in has id 0 and no behaviour, so the held one has to be found by
                // its code. Taking 5 from Strength 2 ends it without going below zero, and a code
                // that is not held changes nothing.
                task = list.SubStack(Buff(TestRow(0, step.Code, BuffUseTiming::None, "")), step.N);
                break;
            case Op::Hit:
                // Attack 10 at 100 percent gives 10. Vulnerable on the receiver makes it 15, and
                // Weaken on the attacker lowers it by a quarter to 7.5, which lands as 8: hp 92.
                Who(step.From).ApplyDamage(&Who(step.To), static_cast<float>(step.N));
                break;
            case Op::IndirectHit:
                // Marked indirect, so Thorns must stay silent: the hero goes from 90 to 85 and the
                // foe keeps its 98.
                Who(step.To).TakeDamage(&Who(step.From), step.N, false, true, DamageKind::Pain);
                break;
            case Op::EnemyTurn:
                // Nothing sets the turn back, so the rest of the scenario runs outside the hero's
                // turn. A turn-end buff taken from here on spends at the very next turn end:
                // Weaken 2 reads 1 after one firing instead of two.
                battle.queue.heroTurn = false;
                continue;
        }
        // No behaviour in the table waits, so a task still pending here is a failure, and the
        // state would be compared too early.
        ASSERT_TRUE(task.IsCompletedSuccessfully()) << "step " << index;
        EXPECT_EQ(State(), step.Expected) << "step " << index;
        // The battle's count is every buff its creatures hold, after every kind of step.
        EXPECT_EQ(battle.tally.Held, BuffsOf(*hero).BuffCount() + BuffsOf(*foe).BuffCount()) << "step " << index;
    }
}

// The scenario's name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Timings, BuffScenario, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BuffList, AnApplicationRunsItsStepsInOrderOnTheRightLists) {
    std::vector<std::string> events;
    auto takeSub = BuffsOf(*foe).OnTakeBuff.Subscribe([&](Buff& b, Creature* by, Creature* to) {
        events.push_back("foe takes " + b.CodeName().str() + " from " + by->DisplayName() + " to " + to->DisplayName());
    });
    // Reads the latest applied buff from inside the handler, which pins that the list records it
    // before it raises the event.
    auto applySub = BuffsOf(*hero).OnApplyBuff.Subscribe([&](Buff& b, Creature*, Creature*) {
        events.push_back("hero applied " + b.CodeName().str() + " latest " + BuffsOf(*hero).LatestAppliedBuff()->CodeName().str());
    });
    // The foe is only the receiver, so this text must not turn up in the expected events.
    auto foeApplySub = BuffsOf(*foe).OnApplyBuff.Subscribe([&](Buff&, Creature*, Creature*) { events.push_back("foe applied"); });
    auto relay = foe->OnTakeBuff.Subscribe([&](Buff&, Creature*, Creature*) { events.push_back("foe creature relays"); });
    auto triggerSub = battle.hub.OnBattleTriggerObs([&](const BattleTriggerEvent& e) {
        // The hub passes on other triggers too; without this test they would be mixed into the
        // order under check.
        if (e.Type == BattleTrigger::BuffApplied) {
            events.push_back("trigger " + e.AppliedBuff->CodeName().str() + " " + e.Source->DisplayName() + ">" +
                             e.Target->DisplayName());
        }
    });
    // Declared before the creature that uses it, so it is destroyed after it.
    HeadlessCreatureView view;
    auto caster = MakeCreature("caster", &battle, &view, std::make_unique<CreatureBuffHandler>());
    auto held = BuffsOf(*hero).ApplyBuff((*templates)["Poison"], hero.get(), foe.get(), nullptr, {}, 2);
    ASSERT_TRUE(held.IsCompletedSuccessfully());
    // A completed task may still carry no buff when the receiver refuses, so the result is checked
    // before it is dereferenced.
    ASSERT_NE(held.Result(), nullptr);
    EXPECT_EQ(held.Result().get(), BuffsOf(*foe).GetBuff("Poison"));
    EXPECT_EQ(held.Result()->Caster(), hero.get());
    EXPECT_EQ(held.Result()->Holder(), foe.get());
    EXPECT_FALSE(held.Result()->CasterIsEnemy());
    // The order of one application: the receiving creature's event, the receiving list's event,
    // the caster's list, and last the battle-wide trigger.
    EXPECT_EQ(events, (std::vector<std::string>{"foe creature relays", "foe takes Poison from hero to foe",
                                                "hero applied Poison latest Poison", "trigger Poison hero>foe"}));
    // Receiving is not applying: the foe's own latest applied buff stays empty.
    EXPECT_EQ(BuffsOf(*foe).LatestAppliedBuff(), nullptr);
    // The caster plays its buff motion.
    auto cast = BuffsOf(*caster).ApplyBuff((*templates)["Strength"], caster.get(), caster.get(), nullptr, {}, 1);
    EXPECT_TRUE(cast.IsCompletedSuccessfully());
    EXPECT_NE(std::find(view.controller.calls.begin(), view.controller.calls.end(), "trigger:Buff"), view.controller.calls.end());
}

// The run's relics hear what a spawned hero's and enemy's own lists apply and take: after the
// receiving creature's own take event and ahead of every handler of the list, each with the
// caster and the receiver; a plain creature's list reaches no relic.
TEST_F(BuffList, RelicsHearTheBuffsOfASpawnedHeroAndEnemyBetweenTheCreatureAndTheList) {
    std::vector<std::string> events;
    class Relic final : public IRelicHooks {
    public:
        // Keeps references to both containers. The names can therefore be filled in after the
        // relic is made, as long as that is before the first application.
        Relic(std::vector<std::string>& out, std::map<const Creature*, std::string>& names) : out_(out), names_(names) {}
        float GetDamageMultiplier(const DamageContext&) const override { return 1; }
        // The four hooks differ just in which side acts and whether it gives or takes. They
        // complete at once, so the application never waits on a relic here.
        platform::async::Task<void> ExecutePlayerBuffApply(Buff& b, Creature* by, Creature* to, IBattleContext*, Ct) override {
            return Note("relic: hero applied", b, by, to);
        }
        platform::async::Task<void> ExecutePlayerBuffTake(Buff& b, Creature* by, Creature* to, IBattleContext*, Ct) override {
            return Note("relic: hero took", b, by, to);
        }
        platform::async::Task<void> ExecuteEnemyBuffApply(Buff& b, Creature* by, Creature* to, IBattleContext*, Ct) override {
            return Note("relic: enemy applied", b, by, to);
        }
        platform::async::Task<void> ExecuteEnemyBuffTake(Buff& b, Creature* by, Creature* to, IBattleContext*, Ct) override {
            return Note("relic: enemy took", b, by, to);
        }

    private:
        platform::async::Task<void> Note(const std::string& what, Buff& b, Creature* by, Creature* to) {
            // Looking up with [] gives an empty name for a creature not in the map, so an
            // unexpected caster or receiver shows in the text and fails the comparison.
            out_.push_back(what + " " + b.CodeName().str() + " " + names_[by] + ">" + names_[to]);
            return platform::async::Task<void>::CompletedTask();
        }
        std::vector<std::string>& out_;
        std::map<const Creature*, std::string>& names_;
    };
    class RunRelics final : public IRunData {
    public:
        std::vector<IRelicHooks*> list;
        // A view onto `list`, so the vector must stay unchanged while the span is being walked.
        std::span<IRelicHooks* const> Relics() const override { return list; }
    };
    std::map<const Creature*, std::string> names;
    Relic relic(events, names);
    RunRelics run;
    run.list = {&relic};
    battle.run = &run;
    Player player(std::make_unique<CreatureBuffHandler>());
    player.Construct(&battle);
    player.Initialize();
    (void)player.Spawn("player");
    Enemy enemy(std::make_unique<CreatureBuffHandler>());
    enemy.Construct(&battle);
    enemy.Initialize();
    (void)enemy.Spawn("enemy");
    names = {{&player, "player"}, {&enemy, "enemy"}};
    std::vector<Subscription> subs;
    // The two pointers have different types, which a braced list cannot deduce, hence the casts to
    // the base.
    for (Creature* creature : {static_cast<Creature*>(&player), static_cast<Creature*>(&enemy)}) {
        const std::string name = names[creature];
        // The name is captured by value because the loop's local is gone when the event fires.
        subs.push_back(creature->OnTakeBuff.Subscribe([&events, name](Buff&, Creature*, Creature*) { events.push_back(name + " takes"); }));
        subs.push_back(BuffsOf(*creature).OnTakeBuff.Subscribe([&events, name](Buff&, Creature*, Creature*) {
            events.push_back(name + "'s list took");
        }));
        subs.push_back(BuffsOf(*creature).OnApplyBuff.Subscribe([&events, name](Buff&, Creature*, Creature*) {
            events.push_back(name + "'s list applied");
        }));
    }

    ASSERT_NE(ApplyNow((*templates)["Poison"], 1, player, enemy), nullptr);
    ASSERT_NE(ApplyNow((*templates)["Weaken"], 1, enemy, player), nullptr);
    // Five entries per application. Poison from player to enemy: the enemy, the relic, the enemy's
    // list, the relic again for the caster, the player's list. Weaken goes the other way with the
    // roles swapped.
    EXPECT_EQ(events, (std::vector<std::string>{"enemy takes", "relic: enemy took Poison player>enemy", "enemy's list took",
                                                "relic: hero applied Poison player>enemy", "player's list applied", "player takes",
                                                "relic: hero took Weaken enemy>player", "player's list took",
                                                "relic: enemy applied Weaken enemy>player", "enemy's list applied"}));

    // The duel's creatures are neither hero nor enemy: their lists reach no relic.
    events.clear();
    ASSERT_NE(ApplyNow((*templates)["Poison"], 1, *hero, *foe), nullptr);
    // The streamed text is evaluated only when the check fails, so front() is not reached on an
    // empty vector.
    EXPECT_TRUE(events.empty()) << events.front();
    // The run and the relic are locals while the battle belongs to the fixture, so the pointer is
    // taken back before they go.
    battle.run = nullptr;
}

// A turn's walk over creatures is left out when no list has a buff due, so being due must cover
// every buff a firing would touch: the timing's own, of the asked caster side, not yet ending,
// and a turn-end buff just taken (the firing clears its mark, so it spends at the next turn end).
TEST_F(BuffList, ABuffIsDueExactlyWhenAFiringWouldTouchIt) {
    auto& heroList = BuffsOf(*hero);
    auto& foeList = BuffsOf(*foe);
    EXPECT_FALSE(heroList.AnyDue(BuffUseTiming::TurnStart));
    // Kept, because the buff itself is needed to end it further down.
    auto mark = Apply("Mark", 2, 'f', 'h');  // caster-turn-end, cast by the enemy side
    Apply("Chill", 1, 'h', 'f');             // turn start, cast by the hero's side
    struct Case {
        CreatureBuffHandler* List;
        BuffUseTiming Timing;
        // No value asks for casts of either side.
        std::optional<bool> CasterIsEnemy;
        bool Due;
    };
    // The hero's Mark comes from the foe, so it is due for the enemy side and for no named side,
    // but not for the hero's side. The foe's Chill comes from the hero and mirrors that.
    const std::vector<Case> cases = {
        {&heroList, BuffUseTiming::CasterTurnEnd, true, true},   {&heroList, BuffUseTiming::CasterTurnEnd, false, false},
        {&heroList, BuffUseTiming::CasterTurnEnd, std::nullopt, true}, {&heroList, BuffUseTiming::TurnStart, std::nullopt, false},
        {&foeList, BuffUseTiming::TurnStart, std::nullopt, true},  {&foeList, BuffUseTiming::TurnStart, false, true},
        {&foeList, BuffUseTiming::TurnStart, true, false},         {&foeList, BuffUseTiming::CasterTurnEnd, true, false},
        {&foeList, BuffUseTiming::None, std::nullopt, false},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].List->AnyDue(cases[i].Timing, cases[i].CasterIsEnemy), cases[i].Due) << "case " << i;

    // A buff that is ending is not due any more.
    ASSERT_TRUE(heroList.EndBuff(*mark).IsCompletedSuccessfully());
    EXPECT_FALSE(heroList.AnyDue(BuffUseTiming::CasterTurnEnd, true));

    // Taken during its holder's own turn, a turn-end buff is due: the first turn end only clears
    // its mark, the second spends it.
    Apply("Growth", 1, 'h', 'h');
    EXPECT_TRUE(heroList.AnyDue(BuffUseTiming::TurnEnd));
    ASSERT_TRUE(heroList.UseStack(BuffUseTiming::TurnEnd).IsCompletedSuccessfully());
    // The first firing cost no stack, yet the buff was reported as due. A caller that skipped the
    // firing would leave the mark in place and delay the spending by a turn.
    EXPECT_EQ(heroList.GetStack("Growth"), 1);
    EXPECT_TRUE(heroList.AnyDue(BuffUseTiming::TurnEnd));
    ASSERT_TRUE(heroList.UseStack(BuffUseTiming::TurnEnd).IsCompletedSuccessfully());
    EXPECT_EQ(heroList.GetStack("Growth"), 0);
    EXPECT_FALSE(heroList.AnyDue(BuffUseTiming::TurnEnd));
}

TEST_F(BuffList, BlockedDeadAndEmptyApplicationsGiveNone) {
    Apply("Ward", 1, 'h', 'h');
    // A refusal shows in three places: the null result, the text "immune" and a log line that
    // names the ward.
    EXPECT_EQ(Apply("Poison", 2, 'f', 'h'), nullptr);
    EXPECT_EQ(battle.texts, (std::vector<std::string>{"immune"}));
    EXPECT_EQ(battle.buffLog.lines.back(), "buff blocked hero Poison by Ward");
    // The question can be asked ahead without applying anything: a template is passed in and the
    // ward that would refuse it comes back, or null.
    ASSERT_NE(BuffsOf(*hero).GetBlockingBuff((*templates)["Poison"]), nullptr);
    EXPECT_EQ(BuffsOf(*hero).GetBlockingBuff((*templates)["Poison"])->CodeName(), "Ward");
    EXPECT_EQ(BuffsOf(*hero).GetBlockingBuff((*templates)["Strength"]), nullptr);
    // Zero stacks create no buff, not even an empty one. StaticCharge, by contrast, can be taken
    // at 0 in the scenarios.
    EXPECT_EQ(Apply("Strength", 0, 'f', 'f'), nullptr);  // no stacks
    EXPECT_EQ(BuffsOf(*foe).BuffCount(), 0);
    // More than the foe's 100 hp, so it is dead when the next application reaches it.
    foe->ChangeHp(-1000);
    EXPECT_EQ(Apply("Strength", 1, 'h', 'f'), nullptr);  // dead receivers take nothing
    // Without a receiver the task still completes normally and carries null; it does not fail.
    auto none = BuffsOf(*hero).ApplyBuff((*templates)["Strength"], hero.get(), nullptr, nullptr, {}, 1);
    ASSERT_TRUE(none.IsCompletedSuccessfully());
    EXPECT_EQ(none.Result(), nullptr);
}

TEST_F(BuffList, OverridesOfAnApplicationReachTheHeldBuff) {
    const std::vector<BuffOverride> overrides{{"stackValue", 4}};
    auto held = BuffsOf(*hero).ApplyBuff((*templates)["Strength"], hero.get(), hero.get(), &overrides, {}, 2);
    ASSERT_TRUE(held.IsCompletedSuccessfully());
    // Two stacks at the overridden 4 add 8 to the attack of 10. The template's own value of 1
    // would have given 12.
    EXPECT_EQ(hero->GetStats()->GetValue("Atk"), 18.0f);
    EXPECT_EQ(dynamic_cast<const BuffBhStat&>(*held.Result()->Behavior()).StackValue(), 4.0f);
    // The override lives in the held buff's behaviour; the shared template must keep 1 for later
    // applications.
    EXPECT_EQ(dynamic_cast<const BuffBhStat&>(*(*templates)["Strength"].Behavior()).StackValue(), 1.0f);
}

TEST_F(BuffList, EndingLogsRemovesRaisesOnceAndEndsTheLifetime) {
    // Holding the pointer keeps the buff alive after the list lets it go, so it can be handed to
    // EndBuff a second time.
    auto poison = Apply("Poison", 2, 'f', 'h');
    auto stun = Apply("Stun", 1, 'f', 'h');
    std::vector<std::string> ended;
    auto sub = hero->OnEndBuff.Subscribe([&](Buff& b) { ended.push_back(b.CodeName().str()); });
    // Taken while the buff is held, so the end can be seen through a token handed out earlier.
    const auto lifetime = poison->Lifetime();
    auto end = BuffsOf(*hero).EndBuff(*poison);
    ASSERT_TRUE(end.IsCompletedSuccessfully());
    EXPECT_TRUE(lifetime.IsCancellationRequested());
    // Ending an ended buff completes without a second event, which the single entry in `ended`
    // confirms.
    auto again = BuffsOf(*hero).EndBuff(*poison);
    ASSERT_TRUE(again.IsCompletedSuccessfully());
    EXPECT_EQ(ended, (std::vector<std::string>{"Poison"}));
    EXPECT_EQ(battle.buffLog.lines.back(), "buff ended hero Poison");
    EXPECT_EQ(BuffsOf(*hero).Buffs().size(), 1u);
    EXPECT_EQ(BuffsOf(*hero).Buffs()[0], stun);
}

TEST_F(BuffList, StackChangesAndStripsAreReportedThroughTheCreature) {
    std::vector<std::string> events;
    auto stackSub = hero->OnChangeStackBuff.Subscribe([&](Buff& b, int32_t stack) {
        events.push_back(b.CodeName().str() + " " + std::to_string(stack));
    });
    auto crashSub = hero->OnCrashBuff.Subscribe([&](Buff& b) { events.push_back("crash " + b.CodeName().str()); });
    auto poison = Apply("Poison", 3, 'f', 'h');
    Apply("Poison", 2, 'f', 'h');
    auto sub = BuffsOf(*hero).SubStack((*templates)["Poison"], 4);
    ASSERT_TRUE(sub.IsCompletedSuccessfully());
    BuffsOf(*hero).RaiseCrash(*poison);
    // The first application of 3 raises no stack event because the buff is new. Adding 2 reports
    // 5, taking 4 reports 1, so the number is the stack after the change, not the difference.
    EXPECT_EQ(events, (std::vector<std::string>{"Poison 5", "Poison 1", "crash Poison"}));
    EXPECT_EQ(BuffsOf(*hero).GetStack("Poison"), 1);  // the strip visual changes nothing
}

TEST_F(BuffList, StacksStopAtTheLargestCountInsteadOfWrapping) {
    const int32_t most = std::numeric_limits<int32_t>::max();
    // One below the largest count, so adding 5 would overflow a 32-bit integer. The sum has to
    // stop at the maximum.
    Apply("Strength", most - 1, 'h', 'h');
    Apply("Strength", 5, 'h', 'h');
    EXPECT_EQ(BuffsOf(*hero).GetStack("Strength"), most);
    // Adding stacks directly keeps to the same limit as an application does.
    BuffsOf(*hero).AddStack(*BuffsOf(*hero).GetBuff("Strength"), most);
    EXPECT_EQ(BuffsOf(*hero).GetStack("Strength"), most);
}

TEST_F(BuffList, ClearAllEndsEveryBuffWithItsEffectsRestoreDropsThemSilently) {
    Apply("Strength", 2, 'h', 'h');
    Apply("Burn", 1, 'f', 'h');
    // A held Burn halves healing; after the clear this must be back at zero along with the attack.
    EXPECT_FLOAT_EQ(hero->HealReduction(), 0.5f);
    int ends = 0;
    auto sub = hero->OnEndBuff.Subscribe([&](Buff&) { ++ends; });
    auto clear = BuffsOf(*hero).ClearAll();
    ASSERT_TRUE(clear.IsCompletedSuccessfully());
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(hero->GetStats()->GetValue("Atk"), 10.0f);
    EXPECT_FLOAT_EQ(hero->HealReduction(), 0.0f);

    Apply("Strength", 2, 'h', 'h');
    // Restoring empties the list without running any end step, so the event count stays at 2 and
    // the Strength share of 2 stays on the stat: 12. Whoever restores a creature has to set its
    // stats as well.
    BuffsOf(*hero).ClearAllForRestore();
    EXPECT_EQ(BuffsOf(*hero).BuffCount(), 0);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(hero->GetStats()->GetValue("Atk"), 12.0f);  // no effect was ended
}

// An end step that waits holds its buff in the list (as ending) until it is over; the clear
// goes on with the next buff only then, and completes with the last end.
TEST_F(BuffList, AClearWaitsForAnEndStepThatWaitsAndEndsTheRestAfterIt) {
    platform::async::CompletionSource<void> gate;
    BuffBhTestEndStep::Gate = &gate;
    // Applied first and therefore ended first, so its wait holds up the end of Strength behind it.
    auto fade = Apply("Fade", 1, 'h', 'h');
    Apply("Strength", 2, 'h', 'h');
    std::vector<std::string> ended;
    auto sub = hero->OnEndBuff.Subscribe([&](Buff& b) { ended.push_back(b.CodeName().str()); });
    const auto fadeLifetime = fade->Lifetime();
    auto clear = BuffsOf(*hero).ClearAll();
    EXPECT_FALSE(clear.IsCompleted());
    EXPECT_TRUE(ended.empty());
    // Still two: the waiting buff stays listed but marked as ending, and Strength has not been
    // touched, so its share keeps attack at 12.
    EXPECT_EQ(BuffsOf(*hero).BuffCount(), 2);
    EXPECT_TRUE(fade->IsEnding());
    // The lifetime ends after the end step, not at its start, so work tied to the token may go on
    // during the step.
    EXPECT_FALSE(fadeLifetime.IsCancellationRequested());
    EXPECT_EQ(hero->GetStats()->GetValue("Atk"), 12.0f);
    // The rest of the clear runs inside this call: the checks right after it already expect both
    // ends.
    gate.TrySetResult();
    ASSERT_TRUE(clear.IsCompletedSuccessfully());
    EXPECT_EQ(ended, (std::vector<std::string>{"Fade", "Strength"}));
    EXPECT_TRUE(fadeLifetime.IsCancellationRequested());
    EXPECT_EQ(BuffsOf(*hero).BuffCount(), 0);
    EXPECT_EQ(hero->GetStats()->GetValue("Atk"), 10.0f);
    // The source is a local of this test, so the static pointer must not outlive it.
    BuffBhTestEndStep::Gate = nullptr;
}

// However its end step fails (a throw, a failed task at once or after a wait), the buff ends
// all the same: its line, its removal, OnEndBuff; the end fails with the step's failure, and a
// clear stops there, leaving the buffs after it held.
TEST_F(BuffList, AFailingEndStepStillEndsItsBuffAndFailsTheEndAndTheClear) {
    struct Case {
        const char* name;
        bool throws;  // else the step's task fails
        bool waits;   // the task fails only after the end has returned
    };
    const Case cases[] = {{"thrown", true, false}, {"failed at once", false, false}, {"failed after a wait", false, true}};
    for (const Case& c : cases) {
        // Each kind of failure is met once by ending the one buff and once by clearing the list.
        for (const bool clearing : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (clearing ? ", clearing" : ", ending"));
            // Drops the Strength left over from the previous round. An ordinary clear would run
            // end steps and raise events.
            BuffsOf(*hero).ClearAllForRestore();
            platform::async::CompletionSource<void> gate;
            // Three ways to fail: no gate makes the step throw, a gate failed beforehand gives a
            // faulted task at once, and an untouched gate leaves the step waiting.
            BuffBhTestEndStep::Gate = c.throws ? nullptr : &gate;
            if (!c.throws && !c.waits) gate.TrySetException(std::make_exception_ptr(std::runtime_error("end step failed")));
            auto fade = Apply("Fade", 1, 'h', 'h');
            Apply("Strength", 1, 'h', 'h');
            int ends = 0;
            auto sub = hero->OnEndBuff.Subscribe([&](Buff&) { ++ends; });
            auto end = clearing ? BuffsOf(*hero).ClearAll() : BuffsOf(*hero).EndBuff(*fade);
            // Only the waiting case returns before its end is decided.
            EXPECT_EQ(end.IsCompleted(), !c.waits);
            if (c.waits) gate.TrySetException(std::make_exception_ptr(std::runtime_error("end step failed")));
            ASSERT_TRUE(end.IsFaulted());
            // Asking for the result rethrows the step's own exception, so the caller gets its
            // type.
            EXPECT_THROW(end.Result(), std::runtime_error);
            EXPECT_EQ(ends, 1);
            EXPECT_EQ(battle.buffLog.lines.back(), "buff ended hero Fade");
            // Strength is still held both ways: a single end never concerned it, and the clear
            // stops at the failure of the buff before it. It must not be left marked as ending
            // either.
            ASSERT_EQ(BuffsOf(*hero).BuffCount(), 1);
            EXPECT_EQ(BuffsOf(*hero).Buffs()[0]->CodeName(), "Strength");
            EXPECT_FALSE(BuffsOf(*hero).Buffs()[0]->IsEnding());
        }
    }
    BuffBhTestEndStep::Gate = nullptr;
}

// The creature and its list are freed while an end step waits: the end and the clear finish
// without them once the step is over, the buff's lifetime ended.
TEST_F(BuffList, AnEndThatWaitsOutlivesItsList) {
    for (const bool clearing : {false, true}) {
        SCOPED_TRACE(clearing ? "clearing" : "ending");
        platform::async::CompletionSource<void> gate;
        BuffBhTestEndStep::Gate = &gate;
        // A creature made here, not one of the fixture's, so it can be freed in the middle of the
        // wait.
        auto other = std::make_unique<FoeCreature>();
        other->Construct(&battle);
        other->Initialize();
        (void)other->Spawn("other");
        auto fade = ApplyNow((*templates)["Fade"], 1, *other, *other);
        // A second buff gives the clear something left to do after the wait, when its list no
        // longer exists.
        ApplyNow((*templates)["Poison"], 1, *hero, *other);
        ASSERT_EQ(BuffsOf(*other).BuffCount(), 2);
        // Taken before the list is freed, because afterwards it is the remaining way to see that
        // the buff's end was finished.
        const auto lifetime = fade->Lifetime();
        auto end = clearing ? BuffsOf(*other).ClearAll() : BuffsOf(*other).EndBuff(*fade);
        EXPECT_FALSE(end.IsCompleted());
        // Frees the list while its task is pending. What runs after the gate opens must not touch
        // the creature or the list.
        other.reset();
        gate.TrySetResult();
        EXPECT_TRUE(end.IsCompletedSuccessfully());
        EXPECT_TRUE(lifetime.IsCancellationRequested());
    }
    BuffBhTestEndStep::Gate = nullptr;
}

// A freed list gives its buffs up and its storage to the thread's next list, which then holds
// only the buffs it takes itself.
TEST_F(BuffList, AFreedListsStorageServesALaterListThatHoldsOnlyItsOwnBuffs) {
    auto make = [&](const char* name) {
        auto made = std::make_unique<FoeCreature>();
        made->Construct(&battle);
        made->Initialize();
        (void)made->Spawn(name);
        return made;
    };
    auto first = make("first");
    // The shared pointer that comes back is dropped at once, so the list is the remaining owner
    // and the weak pointer tells whether freeing it released the buff.
    std::weak_ptr<Buff> poison = ApplyNow((*templates)["Poison"], 1, *first, *first);
    std::weak_ptr<Buff> strength = ApplyNow((*templates)["Strength"], 2, *first, *first);
    ASSERT_EQ(BuffsOf(*first).BuffCount(), 2);
    // The address has to be noted before the list is freed, and no other list may be built in
    // between, or that one would take the storage.
    const void* storage = BuffsOf(*first).Buffs().data();
    first.reset();
    EXPECT_TRUE(poison.expired());
    EXPECT_TRUE(strength.expired());

    auto next = make("next");
    EXPECT_EQ(BuffsOf(*next).BuffCount(), 0);
    auto stun = ApplyNow((*templates)["Stun"], 1, *next, *next);
    ASSERT_EQ(BuffsOf(*next).BuffCount(), 1);
    EXPECT_EQ(BuffsOf(*next).Buffs()[0], stun);
    // The same storage is in use again, while the count of 1 and the two lookups around it show
    // that none of the first list's buffs came along.
    EXPECT_EQ(static_cast<const void*>(BuffsOf(*next).Buffs().data()), storage);
    EXPECT_EQ(BuffsOf(*next).GetBuff("Poison"), nullptr);
    EXPECT_EQ(Describe(*next).find("Strength"), std::string::npos);
}

TEST_F(BuffList, BurnCutsHealsWhileHeld) {
    // Makes room for healing: hp 50. The heal of 10 is halved to 5 and gives 55, then the turn
    // start spends the Burn for 1 damage, and the next heal counts in full: 64.
    hero->ChangeHp(-50);
    Apply("Burn", 1, 'f', 'h');
    hero->ChangeHp(10);
    EXPECT_FLOAT_EQ(hero->CurrentHp(), 55.0f);
    auto burn = BuffsOf(*hero).UseStack(BuffUseTiming::TurnStart);
    ASSERT_TRUE(burn.IsCompletedSuccessfully());
    hero->ChangeHp(10);
    EXPECT_FLOAT_EQ(hero->CurrentHp(), 64.0f);  // 55 - 1 burn + 10
}

// The holder's take, stack, crash and end events hear every raise of its list's events before
// the list's own handlers do; the list's handlers are the ones subscribed once the holder's ran,
// so one that the holder's handler subscribes hears that same raise. The caster's events hear
// nothing of the receiver's list.
TEST_F(BuffList, TheHoldersBuffEventsHearEachRaiseOfItsListFirst) {
    std::vector<std::string> events;
    CreatureBuffHandler& list = BuffsOf(*foe);
    // Empty until the foe's handler fills it, so the extra subscription is made once and not again
    // at the second application.
    std::optional<Subscription> late;
    std::vector<Subscription> subs;
    // The list's handlers are subscribed before the foe's, so the expected order cannot come from
    // the order of subscription.
    subs.push_back(list.OnTakeBuff.Subscribe([&](Buff& b, Creature*, Creature*) { events.push_back("list take " + b.CodeName().str()); }));
    subs.push_back(list.OnChangeStackBuff.Subscribe([&](Buff&, int32_t n) { events.push_back("list stack " + std::to_string(n)); }));
    subs.push_back(list.OnCrashBuff.Subscribe([&](Buff&) { events.push_back("list crash"); }));
    subs.push_back(list.OnEndBuff.Subscribe([&](Buff&) { events.push_back("list end"); }));
    subs.push_back(foe->OnTakeBuff.Subscribe([&](Buff& b, Creature*, Creature* to) {
        events.push_back("foe take " + b.CodeName().str() + " to " + to->DisplayName());
        // Subscribes to the list's event while the same raise is under way. It is heard in that
        // raise, because the list's handlers run after the holder's.
        if (!late) late = list.OnTakeBuff.Subscribe([&](Buff&, Creature*, Creature*) { events.push_back("late list take"); });
    }));
    subs.push_back(foe->OnChangeStackBuff.Subscribe([&](Buff&, int32_t n) { events.push_back("foe stack " + std::to_string(n)); }));
    subs.push_back(foe->OnCrashBuff.Subscribe([&](Buff&) { events.push_back("foe crash"); }));
    subs.push_back(foe->OnEndBuff.Subscribe([&](Buff&) { events.push_back("foe end"); }));
    // The caster's creature is listened to as well; neither of its texts may appear in any of the
    // expected lists.
    subs.push_back(hero->OnTakeBuff.Subscribe([&](Buff&, Creature*, Creature*) { events.push_back("hero take"); }));
    subs.push_back(hero->OnEndBuff.Subscribe([&](Buff&) { events.push_back("hero end"); }));
    auto poison = Apply("Poison", 1, 'h', 'f');
    ASSERT_NE(poison, nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"foe take Poison to foe", "list take Poison", "late list take"}));
    events.clear();
    Apply("Poison", 2, 'h', 'f');
    // Joining a held buff raises the take first and the stack change after it, with the new total
    // of 3.
    EXPECT_EQ(events, (std::vector<std::string>{"foe take Poison to foe", "list take Poison", "late list take", "foe stack 3", "list stack 3"}));
    events.clear();
    list.RaiseCrash(*poison);
    auto ending = list.EndBuff(*poison);
    ASSERT_TRUE(ending.IsCompletedSuccessfully());
    EXPECT_EQ(events, (std::vector<std::string>{"foe crash", "list crash", "foe end", "list end"}));
}

// The list hears its holder's hit taken, hit dealt and destroy before any handler of the
// holder's events of those names: a handler of theirs finds the list's reaction made.
TEST_F(BuffList, TheListReactsToItsHoldersHitsAndDestroyBeforeTheHoldersHandlers) {
    // Leech has a single stack, so the foe's own hit spends and ends it. Poison is what is left
    // for the destroy at the end.
    Apply("Leech", 1, 'f', 'f');
    Apply("Poison", 1, 'h', 'f');
    // Leaves room below full hp; otherwise the leech's heal could not be seen.
    foe->ChangeHp(-10);
    std::vector<std::string> seen;
    std::vector<Subscription> subs;
    subs.push_back(foe->OnTakeDamage.Subscribe([&](Creature&, Creature* by, int32_t damage, bool) {
        const Creature* last = BuffsOf(*foe).LastAttacker();
        // Compares the event's own arguments with what the list has recorded, so a list that
        // reacted after this handler would still show older values.
        const bool known = by == hero.get() && last == by && BuffsOf(*foe).LastDamage() == damage;
        seen.push_back(std::string("took, attacker and damage ") + (known ? "known" : "not known yet"));
    }));
    subs.push_back(foe->OnApplyDamage.Subscribe([&](Creature&, Creature&, float) {
        seen.push_back("dealt, hp " + std::to_string(static_cast<int>(foe->CurrentHp())));
    }));
    subs.push_back(foe->OnDestroy.Subscribe([&](Creature&) { seen.push_back("destroyed, buffs " + std::to_string(BuffsOf(*foe).BuffCount())); }));
    hero->ApplyDamage(foe.get(), 5);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "took, attacker and damage known");
    // Read just before the foe strikes, so the next check does not depend on how much the first
    // hit took.
    const float before = foe->CurrentHp();
    foe->ApplyDamage(hero.get(), 5);
    ASSERT_EQ(seen.size(), 2u);
    // One Leech stack heals 2, and the handler must already see that hp.
    EXPECT_EQ(seen[1], "dealt, hp " + std::to_string(static_cast<int>(before) + 2)) << "the leech healed before the handler ran";
    foe->Destroy();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2], "destroyed, buffs 0");
}

TEST_F(BuffList, DestroyingTheHolderEndsItsBuffs) {
    Apply("Strength", 1, 'h', 'f');
    Apply("Poison", 1, 'h', 'f');
    int ends = 0;
    auto sub = BuffsOf(*foe).OnEndBuff.Subscribe([&](Buff&) { ++ends; });
    foe->Destroy();
    // Both ends are raised on the list during Destroy, so listeners get them like any other end.
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(BuffsOf(*foe).BuffCount(), 0);
}

TEST_F(BuffList, TheBattlesHeldCountFollowsRestoresDestroysAndALateJoin) {
    Apply("Strength", 2, 'h', 'h');
    Apply("Poison", 1, 'f', 'h');
    Apply("Poison", 1, 'h', 'f');
    // Three buffs over two creatures. The restore drops the hero's two, which leaves 1, and
    // destroying the foe takes its Poison: 0.
    EXPECT_EQ(battle.tally.Held, 3);
    BuffsOf(*hero).ClearAllForRestore();
    EXPECT_EQ(battle.tally.Held, 1);
    foe->Destroy();
    EXPECT_EQ(battle.tally.Held, 0);
    // A list bound to another battle brings the buffs it holds to this one's count; the earlier
    // battle's is left as it stands (that battle may be gone): high, never low.
    BuffBattle earlier;
    // Bound to its own battle from the start, so the two applications below count there, although
    // their caster belongs to the fixture's battle.
    auto late = MakeCreature("late", &earlier, nullptr, std::make_unique<CreatureBuffHandler>());
    ApplyNow((*templates)["Strength"], 1, *hero, *late);
    ApplyNow((*templates)["Poison"], 1, *hero, *late);
    EXPECT_EQ(earlier.tally.Held, 2);
    EXPECT_EQ(battle.tally.Held, 0);
    // Binding a list that already holds two buffs adds both to the new battle's count, as later
    // ends will subtract them there.
    BuffsOf(*late).Initialize(*late, &battle);
    EXPECT_EQ(earlier.tally.Held, 2);
    EXPECT_EQ(battle.tally.Held, 2);
    // Brings the fixture's battle back to 0. Had the join not been counted, this would go to -2.
    ASSERT_TRUE(BuffsOf(*late).ClearAll().IsCompletedSuccessfully());
    EXPECT_EQ(battle.tally.Held, 0);
}

TEST_F(BuffList, WeakenPercentIsReadOnlyFromAWeakenBuffWithTheWeakenBehaviour) {
    EXPECT_EQ(BuffsOf(*hero).WeakenReducePercent(), 0.0f);
    Apply("Weaken", 1, 'f', 'h');
    EXPECT_EQ(BuffsOf(*hero).WeakenReducePercent(), 25.0f);
    // The 25 percent read from the held buff becomes a factor of 1 - 0.25. With no Weaken held the
    // percentage is 0.
    EXPECT_FLOAT_EQ(hero->GetCardAttackMultiplier(), 0.75f);
    EXPECT_EQ(BuffsOf(*hero).GetStack("Weaken"), 1);
    EXPECT_TRUE(BuffsOf(*hero).IsApply("Weaken"));
    EXPECT_FALSE(BuffsOf(*hero).IsApply("weaken"));
}

TEST_F(BuffList, AReactionThatWaitsSeesBuffsEndedMeanwhileAndOutlivesItsCreature) {
    platform::async::CompletionSource<void> gate;
    BuffBhTestWait::Gate = &gate;
    // Taken before Poison, so the pass stops here first and Poison is still ahead of it when it
    // ends.
    auto slow = Apply("Slow", 2, 'f', 'h');
    auto poison = Apply("Poison", 1, 'f', 'h');
    auto pass = BuffsOf(*hero).UseStack(BuffUseTiming::TurnStart);
    EXPECT_FALSE(pass.IsCompleted());
    // Poison ends while the pass waits on Slow: the pass skips it.
    auto end = BuffsOf(*hero).EndBuff(*poison);
    ASSERT_TRUE(end.IsCompletedSuccessfully());
    gate.TrySetResult();
    ASSERT_TRUE(pass.IsCompletedSuccessfully());
    // Hp is still 100: Poison was in line for this pass but had ended before its turn came.
    EXPECT_EQ(Describe(*hero), "[Slow:1] hp100 sh0 atk10");

    // The creature and its list are freed while a pass waits: the pass ends without them.
    platform::async::CompletionSource<void> second;
    BuffBhTestWait::Gate = &second;
    auto waiting = BuffsOf(*hero).UseStack(BuffUseTiming::TurnStart);
    // The battle holds a bare pointer to the hero, so it is cleared before the creature is freed.
    battle.hero = nullptr;
    hero.reset();
    second.TrySetResult();
    EXPECT_TRUE(waiting.IsCompletedSuccessfully());
    // The second pass would have taken Slow from 1 to 0. With the list gone nothing is spent,
    // which the pointer kept by the test can show.
    EXPECT_EQ(slow->Stack(), 1);
    BuffBhTestWait::Gate = nullptr;
}

TEST_F(BuffList, APassOverManyReactingBuffsUsesEachOnceAlsoAfterAWait) {
    // More buffs react than a pass keeps in place, and the pass waits at the first of them.
    platform::async::CompletionSource<void> gate;
    BuffBhTestWait::Gate = &gate;
    hero->ChangeHp(-50);
    // First in the list, so the whole row of Mends is still to come when the pass waits.
    Apply("Slow", 2, 'f', 'h');
    std::vector<std::unique_ptr<Buff>> mends;
    std::string expected = "[Slow:1";
    for (int32_t i = 1; i <= 9; ++i) {
        // Each needs a code of its own, or the buffs would merge into a single one with many
        // stacks.
        const std::string code = "Mend" + std::to_string(i);
        // The templates are kept for the whole test, since the list's buffs are cloned from them.
        mends.push_back(std::make_unique<Buff>(
            TestRow(920 + i, code.c_str(), BuffUseTiming::TurnStart, R"({"$type":"BuffBhHeal","stackValue":1})"), TextResolver{},
            &registry));
        ASSERT_TRUE(BuffsOf(*hero).ApplyBuff(*mends.back(), hero.get(), hero.get(), nullptr, {}, 2).IsCompletedSuccessfully());
        expected += " " + code + ":1";
    }
    auto pass = BuffsOf(*hero).UseStack(BuffUseTiming::TurnStart);
    EXPECT_FALSE(pass.IsCompleted());
    // No Mend has healed yet: the pass goes one buff at a time and does not run ahead of the wait.
    EXPECT_EQ(hero->CurrentHp(), 50.0f);
    gate.TrySetResult();
    ASSERT_TRUE(pass.IsCompletedSuccessfully());
    // Each of the nine healed its two stacks once and spent one.
    EXPECT_EQ(Describe(*hero), expected + "] hp68 sh0 atk10");
    BuffBhTestWait::Gate = nullptr;

    // A second pass right after takes a fresh snapshot: nothing of the first one is left over.
    platform::async::CompletionSource<void> open;
    // Completed in advance, so Slow does not hold up this pass. The nine remaining stacks heal 9
    // to reach 77, and all ten buffs end.
    open.TrySetResult();
    BuffBhTestWait::Gate = &open;
    auto again = BuffsOf(*hero).UseStack(BuffUseTiming::TurnStart);
    ASSERT_TRUE(again.IsCompletedSuccessfully());
    EXPECT_EQ(Describe(*hero), "[] hp77 sh0 atk10");
    BuffBhTestWait::Gate = nullptr;
}

// Focus reacts to a played card (heals), Insight to a drawn one (shields).
struct CardTimingBuffs {
    // Members are set up in the order of their declaration, not of this list, so the two rows must
    // stay declared above the buffs that are built from them.
    explicit CardTimingBuffs(tables::BehaviorTypeRegistry& registry) : focus(played, {}, &registry), insight(drawn, {}, &registry) {}
    tables::BuffRow played = TestRow(905, "Focus", BuffUseTiming::CardExecute, R"({"$type":"BuffBhHeal","stackValue":5})");
    tables::BuffRow drawn = TestRow(906, "Insight", BuffUseTiming::Draw, R"({"$type":"BuffBhShield","stackValue":1})");
    const Buff focus;
    const Buff insight;
};

TEST_F(BuffList, BattleTriggersChargeAndFireTheCardTimings) {
    // One play short of the threshold of 3, so the very next card play makes it fire.
    Apply("StaticCharge", 2, 'h', 'h');
    const CardTimingBuffs timed(registry);
    const Buff& focus = timed.focus;
    const Buff& insight = timed.insight;
    hero->ChangeHp(-50);
    auto a = BuffsOf(*hero).ApplyBuff(focus, hero.get(), hero.get(), nullptr, {}, 2);
    auto b = BuffsOf(*hero).ApplyBuff(insight, hero.get(), hero.get(), nullptr, {}, 3);
    ASSERT_TRUE(a.IsCompletedSuccessfully() && b.IsCompletedSuccessfully());
    BattleTriggerEvent event;
    event.Type = BattleTrigger::CardExecute;
    // A single trigger reaches the list twice over: it counts for the charge and it fires the
    // timing of the same name. Insight waits for a draw and keeps its 3.
    battle.hub.EmitBattleTrigger(event);  // Focus heals 10 and spends one; the charge fires at 3
    EXPECT_EQ(Describe(*hero), "[StaticCharge:0 Focus:1 Insight:3] hp60 sh6 atk10");
    event.Type = BattleTrigger::Draw;
    battle.hub.EmitBattleTrigger(event);
    // Three Insight stacks give 3 shield, 6 to 9, and one is spent. The draw leaves both the
    // charge and Focus as they were.
    EXPECT_EQ(Describe(*hero), "[StaticCharge:0 Focus:1 Insight:2] hp60 sh9 atk10");
    // No held buff counts or reacts to this trigger, so the text must stay the same.
    event.Type = BattleTrigger::ManaSpent;
    battle.hub.EmitBattleTrigger(event);
    EXPECT_EQ(Describe(*hero), "[StaticCharge:0 Focus:1 Insight:2] hp60 sh9 atk10");
}

// A behaviour may name its stat by one of the references the holder's Stats keeps: the share then
// lands on, and leaves, the very stat the lookup by its code finds, and no other.
TEST_F(BuffList, AShareOnAKeptStatActsOnTheStatItsCodeFinds) {
    using StatRef = core::Stat* Stats::*;
    // Pairs a member of Stats with the code of the same stat. Shares that raise and shares that
    // lower are both covered, once on the same stat.
    const struct {
        StatRef kept;
        const char* code;
        bool decrease;
    } cases[] = {
        {&Stats::increasedDamageStat, "IncreasedDamage", false},
        {&Stats::reducedShieldStat, "ReducedShield", false},
        {&Stats::increasedDamageStat, "IncreasedDamage", true},
        {&Stats::atkStat, "Atk", true},
    };
    // The share is kept on the stat under the buff's address. Mark touches no stat of its own, so
    // all the changes seen here come from the calls below.
    auto mark = Apply("Mark", 1, 'f', 'h');
    ASSERT_TRUE(mark);
    Stats& stats = *hero->GetStats();
    // Reads every stat, so a share that lands on the wrong one is noticed as well.
    const auto values = [&] {
        std::vector<float> all;
        for (const core::Stat& stat : stats.Gets()) all.push_back(stat.Value());
        return all;
    };
    const std::vector<float> before = values();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        core::Stat* stat = stats.GetStat(c.code);
        ASSERT_NE(stat, nullptr);
        // If the kept reference and the lookup were different objects, the comparisons below would
        // prove nothing, so this is fatal.
        ASSERT_EQ(stats.*c.kept, stat);
        // First the route by code, whose values serve as the measure for the route by reference.
        // It is removed again so that both start from the same ground.
        SetBuffStatShare(*mark, c.code, 7.0f, c.decrease);
        const std::vector<float> byCode = values();
        RemoveBuffStatShare(*mark, c.code, c.decrease);
        ASSERT_EQ(values(), before);
        SetBuffStatShare(*mark, c.kept, 7.0f, c.decrease);
        // A raising and a lowering share are kept apart: the 7 must be on the asked side and 0 on
        // the other.
        EXPECT_EQ(c.decrease ? stat->GetDecreaseValue(mark.get()) : stat->GetBonusValue(mark.get()), 7.0f);
        EXPECT_EQ(c.decrease ? stat->GetBonusValue(mark.get()) : stat->GetDecreaseValue(mark.get()), 0.0f);
        EXPECT_EQ(values(), byCode);
        RemoveBuffStatShare(*mark, c.kept, c.decrease);
        // The entry itself must be gone, not merely set to 0.
        EXPECT_FALSE(c.decrease ? stat->ContainsDecreaseValue(mark.get()) : stat->ContainsBonusValue(mark.get()));
        EXPECT_EQ(values(), before);
    }
    // Disposed stats keep no references: a share then reaches nothing.
    stats.Dispose();
    SetBuffStatShare(*mark, &Stats::increasedDamageStat, 7.0f, false);
    RemoveBuffStatShare(*mark, &Stats::increasedDamageStat, false);
    EXPECT_EQ(stats.GetStat("IncreasedDamage"), nullptr);
}

TEST_F(BuffList, CodeQueriesFollowEveryApplicationEndAndRestore) {
    // "Mark" and "Murk" share length and end letters; "" and a one-letter code are edge cases.
    const char* const asked[] = {"Poison", "Stun", "Strength", "Weaken", "Slippery", "Mark", "Murk", "M", ""};
    // Asks for all nine codes each time, so codes that must be absent are checked as strictly as
    // those that are held. Both queries, the yes-or-no one and the one that gives the buff, have
    // to agree.
    const auto held = [&](std::vector<std::string> expected) {
        for (const char* code : asked) {
            const bool in = std::find(expected.begin(), expected.end(), code) != expected.end();
            EXPECT_EQ(BuffsOf(*hero).IsApply(code), in) << code;
            const Buff* buff = BuffsOf(*hero).GetBuff(code);
            EXPECT_EQ(buff != nullptr, in) << code;
            if (buff) {
                EXPECT_EQ(buff->CodeName(), code);
            }
        }
    };
    held({});
    auto poison = Apply("Poison", 2, 'f', 'h');
    auto mark = Apply("Mark", 1, 'f', 'h');
    auto stun = Apply("Stun", 1, 'f', 'h');
    held({"Poison", "Mark", "Stun"});
    ASSERT_TRUE(BuffsOf(*hero).EndBuff(*poison).IsCompletedSuccessfully());
    held({"Mark", "Stun"});
    Apply("Murk", 1, 'f', 'h');
    held({"Mark", "Murk", "Stun"});
    // Taking the one stack ends the buff, so the queries must follow an end through spending just
    // as they follow EndBuff.
    ASSERT_TRUE(BuffsOf(*hero).SubStack((*templates)["Mark"], 1).IsCompletedSuccessfully());
    held({"Murk", "Stun"});  // the end of one code leaves the other that looks alike
    ASSERT_TRUE(BuffsOf(*hero).SubStack((*templates)["Murk"], 1).IsCompletedSuccessfully());
    held({"Stun"});
    // Still the buff from the first application, though others before and after it have come and
    // gone.
    EXPECT_EQ(BuffsOf(*hero).GetBuff("Stun"), stun.get());
    Apply("Weaken", 1, 'f', 'h');
    held({"Stun", "Weaken"});
    // A restore goes round the ordinary ends, so whatever the queries rely on has to be emptied
    // here as well.
    BuffsOf(*hero).ClearAllForRestore();
    held({});
    Apply("Strength", 1, 'h', 'h');
    held({"Strength"});
    held({"Strength"});  // asking changes nothing
}

TEST_F(BuffList, BattleTriggersReachTheBuffsLeftAfterOthersEnd) {
    // Taken first and ended before any trigger, so the charge is no longer where it was in the
    // list when the triggers arrive.
    auto poison = Apply("Poison", 1, 'f', 'h');
    Apply("StaticCharge", 1, 'h', 'h');
    const CardTimingBuffs timed(registry);
    const Buff& focus = timed.focus;
    const Buff& insight = timed.insight;
    hero->ChangeHp(-50);
    ASSERT_TRUE(BuffsOf(*hero).EndBuff(*poison).IsCompletedSuccessfully());
    BattleTriggerEvent event;
    event.Type = BattleTrigger::CardExecute;
    battle.hub.EmitBattleTrigger(event);  // the charge alone counts the play
    // Hp stays at 50: Focus exists as a template at this point but is not held yet.
    EXPECT_EQ(Describe(*hero), "[StaticCharge:2] hp50 sh0 atk10");
    event.Type = BattleTrigger::Draw;
    battle.hub.EmitBattleTrigger(event);  // nothing held counts or reacts to a draw
    EXPECT_EQ(Describe(*hero), "[StaticCharge:2] hp50 sh0 atk10");
    ASSERT_TRUE(BuffsOf(*hero).ApplyBuff(focus, hero.get(), hero.get(), nullptr, {}, 3).IsCompletedSuccessfully());
    event.Type = BattleTrigger::CardExecute;
    battle.hub.EmitBattleTrigger(event);  // the charge fires at 3; Focus heals 15 and spends one
    // The third play brings the charge to 3 for 6 shield, and three Focus stacks of 5 heal 15: hp
    // 65.
    EXPECT_EQ(Describe(*hero), "[StaticCharge:0 Focus:2] hp65 sh6 atk10");

    BuffsOf(*hero).ClearAllForRestore();
    event.Type = BattleTrigger::Draw;
    // Emitted to an empty list on purpose, before it is filled again.
    battle.hub.EmitBattleTrigger(event);
    ASSERT_TRUE(BuffsOf(*hero).ApplyBuff(insight, hero.get(), hero.get(), nullptr, {}, 2).IsCompletedSuccessfully());
    ASSERT_TRUE(BuffsOf(*hero).ApplyBuff(focus, hero.get(), hero.get(), nullptr, {}, 2).IsCompletedSuccessfully());
    battle.hub.EmitBattleTrigger(event);  // a list emptied and filled again hears its draws
    // The event is still a draw: two Insight stacks give 2 shield, 6 to 8, and one is spent. Focus
    // keeps its 2 until the card play, which heals 10.
    EXPECT_EQ(Describe(*hero), "[Insight:1 Focus:2] hp65 sh8 atk10");
    event.Type = BattleTrigger::CardExecute;
    battle.hub.EmitBattleTrigger(event);  // and its plays, with no charge held
    EXPECT_EQ(Describe(*hero), "[Insight:1 Focus:1] hp75 sh8 atk10");
}

TEST_F(BuffList, LastAttackerAndDamageComeFromDirectHitsOnly) {
    bindings.rolls.rolls.assign(8, 99.0);
    foe->ApplyDamage(hero.get(), 100);
    EXPECT_EQ(BuffsOf(*hero).LastAttacker(), foe.get());
    EXPECT_EQ(BuffsOf(*hero).LastDamage(), 10);
    // Indirect and from the hero itself, so the recorded attacker and the damage of 10 must both
    // survive it.
    hero->TakeDamage(hero.get(), 4, false, true, DamageKind::Pain);
    EXPECT_EQ(BuffsOf(*hero).LastAttacker(), foe.get());
    EXPECT_EQ(BuffsOf(*hero).LastDamage(), 10);
}

// A run of direct hits from one attacker, then another, then none: the list names the attacker of
// the latest direct hit each time, however many hits the one before it dealt.
TEST_F(BuffList, LastAttackerFollowsEachDirectHitsAttacker) {
    struct Case {
        char From;  // 'h' hero, 'f' foe, '-' no attacker
        int32_t Damage;
        bool Indirect;
        char Last;  // the expected last attacker, as From
        int32_t LastDamage;
    };
    // The fourth hit is indirect and leaves the hero's 2 in place. A direct hit without an
    // attacker replaces the name with none and still records its damage. All the hits together
    // take 26 hp, so the hero stays alive throughout.
    const Case cases[] = {
        {'f', 3, false, 'f', 3}, {'f', 4, false, 'f', 4}, {'h', 2, false, 'h', 2}, {'f', 1, true, 'h', 2},
        {'h', 5, false, 'h', 5}, {'f', 6, false, 'f', 6}, {'-', 2, false, '-', 2}, {'-', 1, false, '-', 1},
        {'f', 2, false, 'f', 2},
    };
    const auto who = [this](char from) -> Creature* { return from == '-' ? nullptr : &Who(from); };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        hero->TakeDamage(who(c.From), c.Damage, false, c.Indirect, DamageKind::Normal);
        EXPECT_EQ(BuffsOf(*hero).LastAttacker(), who(c.Last)) << "hit " << i;
        EXPECT_EQ(BuffsOf(*hero).LastDamage(), c.LastDamage) << "hit " << i;
    }
}

TEST_F(BuffList, ATakeThatReachesItsChargeGivesTheBuffOnlyAfterTheChargedStep) {
    // TestRow knows nothing of charging, so the type, the trigger and the threshold are set by
    // hand.
    tables::BuffRow row = TestRow(940, "Spark", BuffUseTiming::None, R"({"$type":"BuffBhTestWaitCharged"})");
    row.BuffType = tables::BuffType::Charge;
    row.ChargeTrigger = BattleTrigger::CardExecute;
    row.ChargeThreshold = 3;
    const Buff spark(row, TextResolver{}, &registry);
    struct Case {
        int32_t held;  // stacks taken before (0: none held)
        int32_t taken;
        bool charges;
        const char* after;
    };
    // Each row has stacks already held, stacks taken, whether the threshold of 3 is reached, and
    // the result. 1 + 5 makes 6 and still ends at 0, so stacks past the threshold are not carried
    // over.
    const Case cases[] = {
        {0, 2, false, "[Spark:2]"},  // below the threshold: given at once
        {0, 3, true, "[Spark:0]"},   // a new buff at its threshold
        {2, 1, true, "[Spark:0]"},   // stacks joining a held one reach it
        {1, 5, true, "[Spark:0]"},   // past it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << "+" << c.taken);
        // A new gate for each case, since a completed source would not make the next charged step
        // wait.
        platform::async::CompletionSource<void> gate;
        BuffBhTestWaitCharged::Gate = &gate;
        BuffsOf(*hero).ClearAllForRestore();
        if (c.held > 0) {
            // The held amounts, 2 and 1, are below the threshold, so this application completes
            // without needing the gate.
            ASSERT_TRUE(BuffsOf(*hero).ApplyBuff(spark, hero.get(), hero.get(), nullptr, {}, c.held).IsCompletedSuccessfully());
        }
        auto take = BuffsOf(*hero).ApplyBuff(spark, hero.get(), hero.get(), nullptr, {}, c.taken);
        // Reaching the threshold is the one reason to wait here; below it the task is complete at
        // once.
        EXPECT_EQ(take.IsCompleted(), !c.charges);
        gate.TrySetResult();
        ASSERT_TRUE(take.IsCompletedSuccessfully());
        ASSERT_NE(take.Result(), nullptr);
        // The application gives the buff the list holds, also when the stacks merely joined it,
        // and the size check below shows that there is no second entry.
        EXPECT_EQ(take.Result().get(), BuffsOf(*hero).GetBuff("Spark"));
        EXPECT_EQ(BuffsOf(*hero).Buffs().size(), 1u);
        EXPECT_EQ(Describe(*hero), std::string(c.after) + " hp100 sh0 atk10");
    }
    BuffBhTestWaitCharged::Gate = nullptr;
}

TEST_F(BuffList, AFailureWhileTakingABuffFailsTheApplicationInsteadOfThrowing) {
    const Buff brittle(TestRow(941, "Brittle", BuffUseTiming::None, R"({"$type":"BuffBhTestBrittle"})"), TextResolver{}, &registry);
    // Optional, so the task can be made inside the macro and still be looked at after it.
    std::optional<platform::async::Task<std::shared_ptr<Buff>>> take;
    // The hook throws while the buff is being taken. The call itself must return normally and
    // carry the exception in its task, so callers deal with failures in one place.
    ASSERT_NO_THROW(take.emplace(BuffsOf(*hero).ApplyBuff(brittle, foe.get(), hero.get(), nullptr, {}, 1)));
    ASSERT_TRUE(take->IsCompleted());
    EXPECT_TRUE(take->IsFaulted());
    EXPECT_THROW(take->Result(), std::runtime_error);
}

// The held buff's applied step and the caster's ApplyBuff reactions may each wait: the
// application gives its buff only once the wait ends, with every step before the wait done
// once and every step after it done then.
TEST_F(BuffList, AnApplicationThatWaitsFinishesItsLaterStepsOnlyAfterTheWait) {
    const Buff steady(TestRow(942, "Steady", BuffUseTiming::None, R"({"$type":"BuffBhTestWaitApplied"})"), TextResolver{},
                      &registry);
    const Buff linger(TestRow(943, "Linger", BuffUseTiming::ApplyBuff, R"({"$type":"BuffBhTestWait"})"), TextResolver{},
                      &registry);
    struct Case {
        const char* name;
        bool reactionWaits;       // else the applied step waits
        int32_t appliedBeforeGo;  // OnApplyBuff raises seen while it waits
    };
    // While the applied step waits, the caster's list has raised nothing yet: 0. When an ApplyBuff
    // reaction waits, the raise came before it and is seen already: 1.
    const Case cases[] = {
        {"applied step", false, 0},
        {"ApplyBuff reaction", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuffsOf(*hero).ClearAllForRestore();
        BuffsOf(*foe).ClearAllForRestore();
        platform::async::CompletionSource<void> gate;
        // Both behaviours share one gate, since a single one of them is in play in each case.
        BuffBhTestWaitApplied::Gate = &gate;
        BuffBhTestWait::Gate = &gate;
        // The reacting buff is taken by its own list without reacting to itself.
        if (c.reactionWaits) {
            // Two stacks, so that the reaction's use leaves one behind and Linger can still be
            // looked up at the end.
            ASSERT_TRUE(BuffsOf(*hero).ApplyBuff(linger, hero.get(), hero.get(), nullptr, {}, 2).IsCompletedSuccessfully());
        }
        int32_t applied = 0;
        // Subscribed after Linger has been taken, so that application does not count.
        auto sub = BuffsOf(*hero).OnApplyBuff.Subscribe([&](Buff&, Creature*, Creature*) { ++applied; });
        const Buff& given = c.reactionWaits ? (*templates)["Poison"] : steady;
        auto application = BuffsOf(*hero).ApplyBuff(given, hero.get(), foe.get(), nullptr, {}, 1);
        EXPECT_FALSE(application.IsCompleted());
        EXPECT_EQ(applied, c.appliedBeforeGo);
        // The receiver holds the buff from its take on, whatever waits after.
        ASSERT_NE(BuffsOf(*foe).GetBuff(given.CodeName()), nullptr);
        gate.TrySetResult();
        ASSERT_TRUE(application.IsCompletedSuccessfully());
        EXPECT_EQ(application.Result().get(), BuffsOf(*foe).GetBuff(given.CodeName()));
        // Exactly one raise in both cases: going on after the wait must not repeat the steps that
        // ran before it.
        EXPECT_EQ(applied, 1);
        EXPECT_EQ(BuffsOf(*hero).LatestAppliedBuff(), application.Result().get());
        if (c.reactionWaits) {
            EXPECT_EQ(BuffsOf(*hero).GetStack("Linger"), 1);
        }
    }
    BuffBhTestWaitApplied::Gate = nullptr;
    BuffBhTestWait::Gate = nullptr;
}

TEST_F(BuffList, AnApplicationWithACancelledTokenEndsCancelledTakingNothing) {
    platform::async::CancellationTokenSource source;
    // Cancelled before the call, so the application must find this out before it changes anything.
    source.Cancel();
    auto application = BuffsOf(*hero).ApplyBuff((*templates)["Poison"], hero.get(), foe.get(), nullptr, source.Token(), 1);
    ASSERT_TRUE(application.IsCompleted());
    // Ends as cancelled, not as failed and not as completed with null, which is how a refusal
    // looks. Neither the foe's list nor the hero's latest applied buff may show a trace.
    EXPECT_TRUE(application.IsCanceled());
    EXPECT_EQ(BuffsOf(*foe).GetBuff("Poison"), nullptr);
    EXPECT_EQ(BuffsOf(*hero).LatestAppliedBuff(), nullptr);
}

}  // namespace
}  // namespace cb::domain::test
