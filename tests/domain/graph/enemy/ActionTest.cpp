// The actions: attack tiers, marks, targets, hits and effects; the capped attack and its idle
// replacement; combos; buffs and debuffs; heal, shield and idle.

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "catalog/lookup/ISpecCatalogSource.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "core/pool/IconAtlas.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "domain/card/Card.h"
#include "domain/card/CardInsertHandler.h"
#include "domain/context/IEffectObjectSource.h"
#include "domain/context/IHands.h"
#include "domain/graph/enemy/AttackNode.h"
#include "domain/graph/enemy/BuffNode.h"
#include "domain/graph/enemy/CappedAttackNode.h"
#include "domain/graph/enemy/ComboNode.h"
#include "domain/graph/enemy/HealNode.h"
#include "domain/graph/enemy/InsertCardNode.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/CompletionSource.h"
#include "domain/graph/enemy/ShieldNode.h"
#include "platform/base/Log.h"
#include "tables/schema/SpecRowSet.h"
#include "tables/schema/SpecTables.h"
#include "tests/domain/graph/enemy/GraphFixture.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::domain::graphtest {
namespace {

// A sprite that carries nothing but a name, so a test can read back which atlas and key an icon
// was asked under.
class NamedSprite final : public core::IIconSprite {
public:
    explicit NamedSprite(std::string name) : name_(std::move(name)) {}
    std::string_view Name() const override { return name_; }

private:
    std::string name_;
};

// The catalogue bound for the length of a test. It reports itself loaded and answers through its
// lookup, which SetUp fills; the spec manager is null, so code under test has to go through the
// lookup.
class Catalog final : public ::cb::catalog::ISpecCatalogSource {
public:
    ::cb::tables::SpecDataManager* Spec() override { return nullptr; }
    ::cb::catalog::SpecLookup* Lookup() override { return &lookup; }
    bool IsLoaded() const override { return true; }
    ::cb::catalog::SpecLookup lookup;
};

// Gives each test its own battle, its own tables and one definition at a time. Most tests load a
// graph from JSON, make an enemy that follows it, let the enemy show and perform its action, and
// then read the results from the creatures and from what the battle recorded.
class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This binding answers every request with a sprite named atlas/name. A null icon in these
        // tests therefore comes from the action itself and never from missing art.
        core::IconAtlas::Bind([](std::string_view atlas, std::string_view name) {
            return std::make_shared<NamedSprite>(std::string(atlas) + "/" + std::string(name));
        });
        ::cb::tables::SpecRowSet rows;
        for (const char* code : {"Strength", "Weaken", "Taunt"}) {
            ::cb::tables::BuffRow row;
            // The size before the push plus one gives the ids 1, 2 and 3, unique within the table.
            row.Id = static_cast<int32_t>(rows.Buff.size() + 1);
            row.CodeName = code;
            row.DisplayName = std::string(code) + " name";
            row.Description = std::string(code) + " text";
            rows.Buff.push_back(row);
        }
        ::cb::tables::CardRow burden;
        burden.Id = 1;
        burden.CardCode = "Burden";
        burden.DisplayName = "Burden name";
        rows.Card.push_back(burden);
        // The lookup is filled before the catalogue is bound, because binding already reads from
        // it. The rows are moved away here and must not be used afterwards.
        catalog.lookup.Build(::cb::tables::SpecTables::Build(std::move(rows)));
        ::cb::catalog::SpecCatalog::Bind(&catalog);
        // Binding the catalog binds its (empty) stat table: the fixture's stats again.
        StatCatalog::BindList(test::FixtureStats());
        ServeTemplates(battle);
    }
    // Both bindings are global and outlast the fixture, while the catalogue is a member of it.
    // Leaving it bound would hand the next test a pointer to a destroyed object.
    void TearDown() override {
        ::cb::catalog::SpecCatalog::Bind(nullptr);
        core::IconAtlas::Bind({});
    }
    // The battle serves the templates of the fixture's tables.
    void ServeTemplates(GraphBattle& on) {
        // The lambdas capture the fixture and ask the lookup at each call, so a battle served this
        // way must not ask for templates after the fixture is gone.
        on.buffTemplates = [this](std::string_view code) { return catalog.lookup.BuffObject(code); };
        on.cardTemplates = [this](std::string_view code) { return catalog.lookup.CardObject(code); };
    }
    // An enemy holding a single action node of the given JSON, with the attack stat raised by atkBonus.
    std::unique_ptr<Enemy> Actor(const std::string& node, float atkBonus = 0, bool realBuffs = false) {
        // Replaces the definition held by the fixture. Action() reads that member, so after a
        // second call it returns the node of the newer graph and no longer that of the earlier
        // enemy.
        def = Load(Doc(node, "n"));
        auto enemy = MakeEnemy(battle, def, "Actor", realBuffs ? std::make_unique<CreatureBuffHandler>() : nullptr);
        // The fixture's enemies start with 10 Atk: a bonus of 10 makes 20, which the strong tier
        // shows in full and the weak tier as 10.
        if (atkBonus != 0) enemy->GetStats()->SetPermanentBonus("Atk", "Test", atkBonus);
        return enemy;
    }
    // Dereferences without a check, so it requires a loaded graph whose node "n" is an action; a
    // router would give a null action here.
    IEnemyAction& Action() { return *Node(*def, "n")->AsAction(); }
    // Shows the action (markers), withdraws it and performs it, as the battle loop does.
    void Act(Enemy& enemy) {
        (void)enemy.SetProphesy();
        // The markers are withdrawn before the action runs. The returned tasks are dropped, so
        // tests that care how a turn ended call ExecuteBehaviorAsync themselves.
        enemy.RemoveProphesy();
        (void)enemy.ExecuteBehaviorAsync({});
    }

    // Members are destroyed in reverse order, so the bindings go last, after the definition, the
    // catalogue and the battle that were set up while they were in force.
    CombatBindings bindings;
    GraphBattle battle;
    Catalog catalog;
    std::shared_ptr<EnemyDefinition> def;
};

// The enemy's turn ends well although its attack's effect failed, and the failure is logged once
// with what broke.
void ExpectTurnLogsOneEffectFailure(Enemy& enemy, const log::LogCapture& capture, std::string_view broke) {
    // The turn is expected to be over when the call returns, so the effect or the hit must already
    // have failed by then. The capture must be empty beforehand, since exactly one entry is
    // accepted.
    auto turn = enemy.ExecuteBehaviorAsync({});
    EXPECT_TRUE(turn.IsCompleted());
    EXPECT_FALSE(turn.IsFaulted());
    // A failed ASSERT leaves this helper but not the test that called it. It is needed here
    // because the checks below index the first entry.
    ASSERT_EQ(capture.Entries().size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this tests for the
    // prefix without scanning the rest of the message.
    EXPECT_EQ(capture.Entries()[0].Message.rfind("[AttackNode] effect 처리 중 예외: ", 0), 0u);
    EXPECT_NE(capture.Entries()[0].Message.find(broke), std::string::npos) << capture.Entries()[0].Message;
}

// An effect awaited by an action: whether it is already over when handed on or ends later, the
// wait ends well, a failure is logged once in the given format and a cancellation not at all, and
// nothing is left unobserved.
TEST(AwaitReportedTest, AFailureIsLoggedOnceAndTheWaitEndsWellWhetherTheEffectIsOverOrStillPlaying) {
    // The three ways an effect can end. Each is tried with the effect already over before the wait
    // begins and with it ending during the wait.
    enum class End { Succeeds, Fails, IsCancelled };
    struct Case {
        const char* name;
        bool overBefore;
        End end;
    } cases[] = {
        {"over, succeeded", true, End::Succeeds}, {"over, failed", true, End::Fails},     {"over, cancelled", true, End::IsCancelled},
        {"playing, succeeds", false, End::Succeeds}, {"playing, fails", false, End::Fails}, {"playing, is cancelled", false, End::IsCancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log::LogCapture capture;
        {
            // The effect and the waiting task live in this inner scope, so both are destroyed
            // before the log is read. A failure reported only when a task is dropped would then
            // appear as an extra entry.
            platform::async::CompletionSource<void> effect;
            const auto finish = [&] {
                switch (c.end) {
                    case End::Succeeds: effect.TrySetResult(); break;
                    case End::Fails: effect.TrySetException(std::make_exception_ptr(std::runtime_error("effect broke"))); break;
                    case End::IsCancelled: effect.TrySetCanceled(); break;
                }
            };
            // Exactly one of the two calls to finish runs: here for an effect that is over
            // beforehand, or further down once the wait is seen to be pending.
            if (c.overBefore) finish();
            auto waiting = ActionNode::AwaitReported(effect.Task(), "[Test] the effect failed: {0}");
            if (!c.overBefore) {
                EXPECT_FALSE(waiting.IsCompleted()) << "waits for the effect";
                finish();
            }
            ASSERT_TRUE(waiting.IsCompleted());
            // Completed successfully is stricter than completed: neither the failure nor the
            // cancellation may pass on to whoever awaits the result.
            EXPECT_TRUE(waiting.IsCompletedSuccessfully());
        }
        const auto entries = capture.Entries();
        // Only a failure leaves an entry. A cancelled effect is an ordinary end and is not logged.
        ASSERT_EQ(entries.size(), c.end == End::Fails ? 1u : 0u);
        if (c.end == End::Fails) {
            EXPECT_EQ(entries[0].Severity, log::Level::Error);
            EXPECT_EQ(entries[0].Message.rfind("[Test] the effect failed: ", 0), 0u) << entries[0].Message;
            EXPECT_NE(entries[0].Message.find("effect broke"), std::string::npos) << entries[0].Message;
        }
    }
}

// The mark key must read exactly as the text form always did: the damage preview finds an
// enemy's marks by the "_<creature>" ending.
TEST(IntentMarkKeyTest, ReadsAsPrefixNodeAndCreature) {
    struct Case {
        std::string_view prefix;
        int64_t node, creature;
    };
    // The extremes matter because the key is written out as digits: INT64_MIN needs 20 characters
    // with its sign. A plain case reads "enemy_intent_12_3", and negative numbers keep their
    // minus, as in "enemy_intent_-5_-1".
    const Case cases[] = {
        {"enemy_intent_", 0, 0},
        {"enemy_intent_", 12, 3},
        {"enemy_intent_capped_", 7, 1234567890123},
        {"enemy_intent_", -5, -1},
        {"enemy_intent_capped_", INT64_MIN, INT64_MAX},
        {"", 9, 10},
    };
    for (const Case& c : cases) {
        const std::string expected = std::string(c.prefix) + std::to_string(c.node) + "_" + std::to_string(c.creature);
        EXPECT_EQ(IntentMarkKey(c.prefix, c.node, c.creature).View(), expected);
        const IntentMarkPrefix start(c.prefix, c.node);
        EXPECT_EQ(start.View(), std::string(c.prefix) + std::to_string(c.node) + "_");
        // One prefix serves every enemy, whatever the number written over it before.
        EXPECT_EQ(IntentMarkKey(start, INT64_MIN).View(), std::string(start.View()) + std::to_string(INT64_MIN));
        // The prefix object has just been used for a key with the 20 characters of INT64_MIN.
        // Writing a shorter number over it must leave no trailing digits of the longer one.
        EXPECT_EQ(IntentMarkKey(start, c.creature).View(), expected);
    }
}

TEST_F(ActionTest, AnAttacksMarkKeysNameItsNodeAndTheEnemy) {
    auto enemy = Actor(R"({"id": "n", "$type": "AttackNode", "out": ["n"]})");
    const auto& attack = static_cast<const AttackNode&>(Action());
    // This second graph is held in a local because the reference to its node is only valid while
    // the definition lives. Both nodes are called "n" in their JSON, yet their identities differ,
    // so the keys do not clash.
    const auto cappedDefinition = Load(Doc(R"({"id": "n", "$type": "CappedAttackNode", "out": ["n"]})", "n"));
    const auto& capped = static_cast<const CappedAttackNode&>(*Node(*cappedDefinition, "n")->AsAction());
    const std::string id = std::to_string(enemy->InstanceId());
    EXPECT_NE(attack.Identity(), capped.Identity());
    EXPECT_EQ(attack.MarkKeyFor(enemy.get()).View(), "enemy_intent_" + std::to_string(attack.Identity()) + "_" + id);
    // Without an enemy the creature part is 0, so the key can still be formed.
    EXPECT_EQ(attack.MarkKeyFor(nullptr).View(), "enemy_intent_" + std::to_string(attack.Identity()) + "_0");
    EXPECT_EQ(capped.MarkKeyFor(enemy.get()).View(), "enemy_intent_capped_" + std::to_string(capped.Identity()) + "_" + id);
}

TEST_F(ActionTest, AttackTiersShowTheirShareOfTheAttack) {
    battle.AddHero();
    struct Case {
        const char* tier;
        const char* script;
    } cases[] = {{"Weak", "10"}, {"Medium", "15"}, {"Strong", "20"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tier);
        auto enemy = Actor(std::string(R"({"id": "n", "$type": "AttackNode", "Damage": ")") + c.tier + R"(", "out": ["n"]})", 10);
        EXPECT_EQ(Action().GetDisplayScript(*enemy, &battle), c.script);
    }
    EXPECT_EQ(DamageTierValue(static_cast<DamageTier>(7)), 50.0f) << "an unknown tier is weak";
}

TEST_F(ActionTest, AnAttackMarksAndHitsTheHeroAndBuddiesAndClearsEveryMark) {
    Creature& hero = battle.AddHero();
    Creature& buddy = battle.AddBuddy("Buddy");
    auto enemy = Actor(R"({"id": "n", "$type": "AttackNode", "out": ["n"]})", 10);
    (void)enemy->SetProphesy();
    // The node names no tier, and 10 out of an attack of 20 shows that it falls back to the weak
    // one.
    EXPECT_EQ(hero.TotalMarkDamage(), 10);
    EXPECT_EQ(buddy.TotalMarkDamage(), 10);
    // Two creatures are marked, but the enemy shows one intent: markers belong to the action,
    // marks to its targets.
    ASSERT_EQ(battle.intents.made.size(), 1u);
    EXPECT_EQ(battle.intents.made[0]->script, "10");
    enemy->RemoveProphesy();
    EXPECT_EQ(hero.TotalMarkDamage(), 0);
    EXPECT_EQ(buddy.TotalMarkDamage(), 0);
    (void)enemy->ExecuteBehaviorAsync({});
    // Marks are a preview and take no health. The hit itself lowers 100 to 90 after the marks have
    // been withdrawn.
    EXPECT_EQ(hero.CurrentHp(), 90);
    EXPECT_EQ(buddy.CurrentHp(), 90);
}

TEST_F(ActionTest, ATauntingBuddyTakesTheWholeAttackAndAloneIsMarked) {
    Creature& hero = battle.AddHero();
    Creature& plain = battle.AddBuddy("Plain");
    Creature& taunter = battle.AddBuddy("Taunter");
    // Writes the buff straight into the fixture's buff handler, so the test needs neither a
    // template nor an application.
    BuffsOf(taunter).held = {{"Taunt", 1}};
    auto enemy = Actor(R"({"id": "n", "$type": "AttackNode", "out": ["n"]})", 10);
    (void)enemy->SetProphesy();
    EXPECT_EQ(hero.TotalMarkDamage(), 0);
    EXPECT_EQ(plain.TotalMarkDamage(), 0);
    EXPECT_EQ(taunter.TotalMarkDamage(), 10);
    // Act shows the action a second time on top of the marks set above and then withdraws it. The
    // total of 0 at the end therefore also shows that repeated marks replace each other and do not
    // pile up.
    Act(*enemy);
    EXPECT_EQ(hero.CurrentHp(), 100);
    EXPECT_EQ(plain.CurrentHp(), 100);
    EXPECT_EQ(taunter.CurrentHp(), 90);
    EXPECT_EQ(taunter.TotalMarkDamage(), 0);
}

TEST_F(ActionTest, AnAttackerThatDiesMidAttackHitsNoMore) {
    Creature& hero = battle.AddHero();
    Creature& buddy = battle.AddBuddy("Buddy");
    auto enemy = Actor(R"({"id": "n", "$type": "AttackNode", "out": ["n"]})", 10);
    Enemy* attacker = enemy.get();
    // The hero is hit before the buddies, and the callback kills the attacker during that first
    // hit. The attacker's life must be looked at again before each target, or the buddy would lose
    // 10 as well.
    auto sub = hero.OnTakeDamage.Subscribe([attacker](Creature&, Creature*, int32_t, bool) { attacker->SetCurrentHp(0); });
    Act(*enemy);
    EXPECT_EQ(hero.CurrentHp(), 90);
    EXPECT_EQ(buddy.CurrentHp(), 100);
}

TEST_F(ActionTest, AnEffectCarriesTheHitsAndItsFailureIsLoggedWithoutFailingTheTurn) {
    Creature& hero = battle.AddHero();
    battle.AddBuddy("Buddy");
    auto enemy = Actor(R"({"id": "n", "$type": "AttackNode", "EffectKey": "fx_claw", "out": ["n"]})", 10);
    Act(*enemy);
    // One effect is played for the whole attack and carries both hits, one for the hero and one
    // for the buddy.
    EXPECT_EQ(battle.effects, (std::vector<std::string>{"fx_claw x2"}));
    EXPECT_EQ(hero.CurrentHp(), 90);

    // Capturing starts after the first, successful turn, so the single entry expected below
    // belongs to the failing one.
    log::LogCapture capture;
    battle.failEffect = true;
    (void)enemy->SetProphesy();
    ExpectTurnLogsOneEffectFailure(*enemy, capture, "effect broke");
}

namespace {
// Effect objects that are never made: only their presence is asked.
class UnusedEffectObjects final : public IEffectObjectSource {
public:
    platform::async::Task<EffectInstance> InstantiateEffectAsync(std::string, platform::async::CancellationToken) override {
        return platform::async::Task<EffectInstance>::FromResult(EffectInstance{});
    }
    void DestroyEffect(platform::engine::GameObject&) override {}
};
}  // namespace

TEST_F(ActionTest, AKeyedAttackPlaysItsEffectUnlessTheBattleWouldOnlyLandItsHitsAtOnce) {
    UnusedEffectObjects objects;
    struct Case {
        const char* name;
        bool landsAtOnce;
        bool withObjects;
        bool played;
    };
    // The node skips its effect in one case only: the battle would land the hits at once and there
    // are no effect objects to show. In the other two cases the effect is played. The damage must
    // be the same in all three.
    const Case cases[] = {
        {"a play of its own", false, false, true},
        {"effect objects to play", true, true, true},
        {"hits at once, no objects", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A battle per case gives fresh creatures at full health and an empty effect record. The
        // enemy is declared later and is therefore destroyed before the battle it refers to.
        GraphBattle local;
        local.landsUnkeyedHitsAtOnce = c.landsAtOnce;
        local.effectObjects = c.withObjects ? &objects : nullptr;
        Creature& hero = local.AddHero();
        Creature& buddy = local.AddBuddy("Buddy");
        Creature& fallen = local.AddBuddy("Fallen");
        // A buddy without health must not be counted as a target, which is why the effect below
        // carries two hits and not three.
        fallen.SetCurrentHp(0);
        def = Load(Doc(R"({"id": "n", "$type": "AttackNode", "EffectKey": "fx_claw", "out": ["n"]})", "n"));
        auto enemy = MakeEnemy(local, def, "Actor");
        enemy->GetStats()->SetPermanentBonus("Atk", "Test", 10);
        (void)enemy->SetProphesy();
        enemy->RemoveProphesy();
        auto turn = enemy->ExecuteBehaviorAsync({});
        EXPECT_TRUE(turn.IsCompletedSuccessfully());
        EXPECT_EQ(local.effects, c.played ? std::vector<std::string>{"fx_claw x2"} : std::vector<std::string>{});
        EXPECT_EQ(hero.CurrentHp(), 90);
        EXPECT_EQ(buddy.CurrentHp(), 90);
        EXPECT_EQ(fallen.CurrentHp(), 0);
    }
}

TEST_F(ActionTest, HitsLandedAtOnceForAKeyedAttackStopWithTheAttackerAndReportAFailure) {
    battle.landsUnkeyedHitsAtOnce = true;
    Creature& hero = battle.AddHero();
    Creature& buddy = battle.AddBuddy("Buddy");
    auto enemy = Actor(R"({"id": "n", "$type": "AttackNode", "EffectKey": "fx_claw", "out": ["n"]})", 10);
    Enemy* attacker = enemy.get();
    {
        // The subscription is confined to this scope so that the second half of the test can hit
        // the hero without killing the attacker again.
        auto sub = hero.OnTakeDamage.Subscribe([attacker](Creature&, Creature*, int32_t, bool) { attacker->SetCurrentHp(0); });
        Act(*enemy);
    }
    EXPECT_EQ(hero.CurrentHp(), 90);
    EXPECT_EQ(buddy.CurrentHp(), 100) << "the attacker fell at the first hit";

    // The first turn left the attacker dead. It needs health again, or the second turn would not
    // reach the hit that throws.
    attacker->SetCurrentHp(100);
    log::LogCapture capture;
    auto sub = hero.OnTakeDamage.Subscribe([](Creature&, Creature*, int32_t, bool) { throw std::runtime_error("hit broke"); });
    (void)enemy->SetProphesy();
    ExpectTurnLogsOneEffectFailure(*enemy, capture, "hit broke");
    // Neither turn went through the battle's effects, so the failure logged above came from
    // landing the hits directly and still got the effect failure message.
    EXPECT_TRUE(battle.effects.empty());
}

TEST_F(ActionTest, AnAttackEndsOnlyWhenItsEffectHasPlayedOutAndACancelledEffectEndsItQuietly) {
    Creature& hero = battle.AddHero();
    auto enemy = Actor(R"({"id": "n", "$type": "AttackNode", "EffectKey": "fx_claw", "out": ["n"]})", 10);
    log::LogCapture capture;
    struct Case {
        const char* name;
        bool cancel;
    };
    for (const Case c : {Case{"played out", false}, Case{"cancelled", true}}) {
        SCOPED_TRACE(c.name);
        platform::async::CompletionSource<void> playing;
        // While this is set, the effect stays open until the test ends it through the completion
        // source. It has to be cleared before the iteration ends, because it points at a local.
        battle.heldEffect = &playing;
        // The hero is shared by both cases and loses 10 in each, so the check compares with the
        // health at the start of the case instead of a fixed number.
        const float before = hero.CurrentHp();
        (void)enemy->SetProphesy();
        auto turn = enemy->ExecuteBehaviorAsync({});
        EXPECT_EQ(hero.CurrentHp(), before - 10) << "the hit lands as the effect starts";
        EXPECT_FALSE(turn.IsCompleted()) << "the motion is over but the effect still plays";
        if (c.cancel) {
            playing.TrySetCanceled();
        } else {
            playing.TrySetResult();
        }
        EXPECT_TRUE(turn.IsCompleted());
        EXPECT_FALSE(turn.IsFaulted());
        EXPECT_FALSE(turn.IsCanceled()) << "a cancelled effect does not cancel the turn";
        battle.heldEffect = nullptr;
    }
    EXPECT_EQ(capture.Count(log::Level::Error), 0) << "neither end is reported as a failure";
}

TEST_F(ActionTest, AnAttackWithoutTargetsLogsAndDoesNothing) {
    log::LogCapture capture;
    // No hero or buddy was added, so the target list is empty. The error must appear once,
    // although the action was both shown and performed.
    auto enemy = Actor(R"({"id": "n", "$type": "AttackNode", "out": ["n"]})");
    Act(*enemy);
    EXPECT_EQ(capture.Count(log::Level::Error, AttackNode::NoTargetError), 1);
}

TEST_F(ActionTest, TheLungeFollowsTheXAxisOnly) {
    // Only the sign of the x distance matters: (3, 5) gives 1 and (-3, 5) gives -1, each at full
    // length with y dropped. The last case has almost no x distance, and the large y distance must
    // not take over.
    struct Case {
        Vector3 from, to, expected;
    } cases[] = {
        {{0, 0, 0}, {3, 5, 0}, {1, 0, 0}},         {{0, 0, 0}, {-3, 5, 0}, {-1, 0, 0}},
        {{0, 0, 0}, {0.01f, 0.01f, 0}, {1, 0, 0}}, {{2, 0, 0}, {2.000001f, 9, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        const Vector3 d = AttackLungeDirection(c.from, c.to);
        EXPECT_EQ(d.x, c.expected.x);
        EXPECT_EQ(d.y, 0.0f);
        EXPECT_EQ(d.z, 0.0f);
    }
}

TEST_F(ActionTest, ACappedAttackLeavesTheHeroItsFloorWhateverBoostsTheHit) {
    Creature& hero = battle.AddHero();
    hero.SetCurrentHp(10);
    // Boosts the damage the hit deals but not the number shown, so the hit would go past the
    // preview of 9 if the floor did not stop the hero's health at 1.
    hero.GetStats()->SetPermanentBonus("IncreasedDamage", "Test", 200);
    // Atk 25 with the strong tier: 25, capped to the 10 HP less the 1 the hero keeps.
    auto enemy = Actor(R"({"id": "n", "$type": "CappedAttackNode", "Damage": "Strong", "MinRemainHp": 1, "out": ["n"]})", 15);
    (void)enemy->SetProphesy();
    ASSERT_EQ(battle.intents.made.size(), 1u);
    EXPECT_EQ(battle.intents.made[0]->script, "9");
    EXPECT_EQ(hero.TotalMarkDamage(), 9);
    enemy->RemoveProphesy();
    EXPECT_EQ(hero.TotalMarkDamage(), 0);
    (void)enemy->ExecuteBehaviorAsync({});
    EXPECT_EQ(hero.CurrentHp(), 1);
    EXPECT_EQ(hero.DamageFloor(), 0) << "the floor ends with the attack";
}

TEST_F(ActionTest, ACappedAttackThatCannotHurtShowsIdleAndTheGraphMovesOn) {
    Creature& hero = battle.AddHero();
    // At 1 HP there is nothing left above what the hero keeps, so the cap is 0 and the idle action
    // takes the attack's place.
    hero.SetCurrentHp(1);
    def = Load(Doc(R"({"id": "n", "$type": "CappedAttackNode", "out": ["next"]}, {"id": "next", "$type": "AttackNode", "out": ["n"]})", "n"));
    auto enemy = MakeEnemy(battle, def, "E");
    EXPECT_EQ(Turn(*enemy), "idle");
    EXPECT_EQ(hero.CurrentHp(), 1);
    // The idle turn still counts as the node having acted; otherwise the enemy would stay on the
    // capped attack for as long as the hero's health is this low.
    EXPECT_EQ(Turn(*enemy), "next");
}

TEST_F(ActionTest, AComboShowsAMarkerPerMemberAndActsInOrder) {
    Creature& hero = battle.AddHero();
    // The first port leads to the node that follows the combo and the remaining ports are its
    // members. Here the members are a, the router r and the inner combo, whose own members are b
    // and idle.
    def = Load(Doc(R"({"id": "n", "$type": "ComboNode", "MemberCount": 3, "out": ["n", "a", "r", "inner"]},
                       {"id": "a", "$type": "AttackNode", "Damage": "Weak"},
                       {"id": "r", "$type": "IfTurnCountNode", "out": ["a", "a"]},
                       {"id": "inner", "$type": "ComboNode", "MemberCount": 2, "out": [null, "b", "idle"]},
                       {"id": "b", "$type": "AttackNode", "Damage": "Strong"},
                       {"id": "idle", "$type": "IdleNode"})",
                   "n"));
    auto enemy = MakeEnemy(battle, def, "E");
    enemy->GetStats()->SetPermanentBonus("Atk", "Test", 10);
    (void)enemy->SetProphesy();
    ASSERT_EQ(battle.intents.made.size(), 3u) << "the router member is skipped, the inner combo flattens";
    EXPECT_EQ(NameOf(battle.intents.made[0]->action), "a");
    EXPECT_EQ(NameOf(battle.intents.made[1]->action), "b");
    EXPECT_EQ(NameOf(battle.intents.made[2]->action), "idle");
    // Index and total count the flattened list of a, b and idle, not the three ports of the outer
    // combo, where the inner combo would count as one.
    EXPECT_EQ(battle.intents.made[2]->index, 2);
    EXPECT_EQ(battle.intents.made[2]->total, 3);
    // With 20 Atk the weak attack marks 10 and the strong one 20. The same 30 are dealt
    // afterwards, taking the hero from 100 to 70.
    EXPECT_EQ(hero.TotalMarkDamage(), 30) << "both attacks mark";
    auto* combo = dynamic_cast<ComboNode*>(Node(*def, "n"));
    EXPECT_EQ(combo->GetDisplayScript(*enemy, &battle), "10") << "the first member's text";
    enemy->RemoveProphesy();
    (void)enemy->ExecuteBehaviorAsync({});
    EXPECT_EQ(hero.CurrentHp(), 70) << ::testing::PrintToString(battle.log.lines);
}

// The hero's death ends the battle by cancelling its token (the revive flow takes over); a
// member that does not wait on the token must not hand the next member an empty field.
TEST_F(ActionTest, AComboStopsCancelledOnceAMemberEndsTheBattle) {
    Creature& hero = battle.AddHero();
    // The first attack deals 20, so it kills the hero and leaves the second member without a
    // target.
    hero.SetCurrentHp(5);
    def = Load(Doc(R"({"id": "n", "$type": "ComboNode", "MemberCount": 2, "out": ["n", "a", "b"]},
                       {"id": "a", "$type": "AttackNode", "Damage": "Strong"},
                       {"id": "b", "$type": "AttackNode", "Damage": "Strong"})",
                   "n"));
    auto enemy = MakeEnemy(battle, def, "E");
    enemy->GetStats()->SetPermanentBonus("Atk", "Test", 10);
    platform::async::CancellationTokenSource battleEnd;
    // The cancellation happens inside the first member's hit, while the combo is still running.
    // The combo must therefore look at the token between members and not only at its start.
    auto death = hero.OnDeath.Subscribe([&](Creature&) { battleEnd.Cancel(); });
    (void)enemy->SetProphesy();
    enemy->RemoveProphesy();
    // Started after the markers, so the count covers the performance alone. An attack that found
    // no target would log an error here.
    cb::log::LogCapture log;
    auto acted = enemy->ExecuteBehaviorAsync(battleEnd.Token());
    EXPECT_FALSE(hero.IsAlive());
    EXPECT_TRUE(acted.IsCanceled());
    EXPECT_EQ(log.Count(cb::log::Level::Error), 0) << "the second attack found no target";
}

TEST_F(ActionTest, AComboSpeaksForItsFirstActionMemberPastEmptyPortsAndRouters) {
    battle.AddHero();
    // Of the four member ports one is empty and one leads to a router, so the attack on the third
    // port is the first action and gives the combo its texts.
    def = Load(Doc(R"({"id": "n", "$type": "ComboNode", "MemberCount": 4, "out": ["n", null, "r", "a", "idle"]},
                       {"id": "r", "$type": "IfTurnCountNode", "out": ["idle", "idle"]},
                       {"id": "a", "$type": "AttackNode", "Damage": "Weak"},
                       {"id": "idle", "$type": "IdleNode"})",
                   "n"));
    auto enemy = MakeEnemy(battle, def, "E");
    enemy->GetStats()->SetPermanentBonus("Atk", "Test", 10);
    IEnemyAction* combo = Node(*def, "n")->AsAction();
    IEnemyAction* attack = Node(*def, "a")->AsAction();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetDisplayScript(*enemy, &battle), "10");
    EXPECT_EQ(combo->DisplayName(&battle), attack->DisplayName(&battle));
    EXPECT_EQ(combo->Description(&battle), attack->Description(&battle));
    std::vector<IEnemyAction*> members;
    // Collects the actions behind the ports in port order and leaves out what is not an action, so
    // four ports give two entries.
    combo->AppendBehaviors(members);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0], attack);
    EXPECT_EQ(members[1], Node(*def, "idle")->AsAction());
}

TEST_F(ActionTest, AComboWithoutMembersShowsNothingAndDoesNothing) {
    battle.AddHero();
    def = Load(Doc(R"({"id": "n", "$type": "ComboNode", "out": ["n", null, null]})", "n"));
    auto enemy = MakeEnemy(battle, def, "E");
    (void)enemy->SetProphesy();
    EXPECT_TRUE(battle.intents.made.empty());
    EXPECT_EQ(enemy->CurrentBehavior()->DisplayName(&battle), "");
    // The atlas in this fixture has a sprite for any name, so null means that the combo has no
    // member to take an icon from.
    EXPECT_EQ(enemy->CurrentBehavior()->GetIcon(&battle), nullptr);
}

// An action's texts written over a string are the texts it gives, whatever the string held.
TEST_F(ActionTest, AnActionsTextsWrittenOverAStringAreTheTextsItGives) {
    battle.AddHero();
    // One graph for each kind of action, so a kind that writes its text in a different way is
    // covered too. A new action node should be added here.
    const char* nodes[] = {
        R"({"id": "n", "$type": "AttackNode", "Damage": "Weak", "out": ["n"]})",
        R"({"id": "n", "$type": "CappedAttackNode", "out": ["n"]})",
        R"({"id": "n", "$type": "HealNode", "Value": 30, "out": ["n"]})",
        R"({"id": "n", "$type": "IdleNode", "out": ["n"]})",
        R"({"id": "n", "$type": "ShieldNode", "Value": 12, "out": ["n"]})",
        R"({"id": "n", "$type": "SummonNode", "out": ["n"]})",
        R"({"id": "n", "$type": "BuffNode", "Buff": "Strength", "out": ["n"]})",
        R"({"id": "n", "$type": "DebuffNode", "Buff": "Weaken", "out": ["n"]})",
        R"({"id": "n", "$type": "InsertCardNode", "out": ["n"]})",
        R"({"id": "n", "$type": "ComboNode", "MemberCount": 1, "out": ["n", "a"]}, {"id": "a", "$type": "AttackNode", "Damage": "Weak"})",
    };
    for (const char* node : nodes) {
        SCOPED_TRACE(node);
        auto enemy = Actor(node);
        const IEnemyAction& action = Action();
        const std::string name = action.DisplayName(&battle);
        const std::string description = action.Description(&battle);
        ASSERT_FALSE(name.empty());
        // Name and description have to differ, or the checks below could not notice one being
        // written in place of the other.
        EXPECT_NE(name, description);
        // Longer than the expected texts, so an append or a partial overwrite would leave a
        // visible rest.
        std::string out = "a text left from another action, longer than any of these";
        action.DisplayNameInto(&battle, out);
        EXPECT_EQ(out, name);
        action.DescriptionInto(&battle, out);
        EXPECT_EQ(out, description);
        // Writes the name again over the description, to show that the result depends neither on
        // the previous content nor on which text was asked for last.
        action.DisplayNameInto(&battle, out);
        EXPECT_EQ(out, name);
    }
}

TEST_F(ActionTest, BuffTargetsAndStacks) {
    auto a = Actor(R"({"id": "n", "$type": "BuffNode", "Buff": "Strength", "Count": 3, "Target": "LowestHp", "out": ["n"]})", 0, true);
    // The other two enemies follow the same definition but get real buff handlers of their own,
    // because the stacks are counted on each enemy at the end.
    auto b = MakeEnemy(battle, def, "B", std::make_unique<CreatureBuffHandler>());
    auto c = MakeEnemy(battle, def, "C", std::make_unique<CreatureBuffHandler>());
    a->SetCurrentHp(80);
    b->SetCurrentHp(40);
    c->SetCurrentHp(40);
    auto& node = dynamic_cast<BuffNode&>(Action());
    // The enemies b and c both have 40 HP, and the one that joined the battle first wins the tie.
    EXPECT_EQ(node.GetTargets(*a, &battle), (std::vector<Creature*>{b.get()})) << "the first of equal HP";
    // Targets are worked out at each call, so changing the node in place is enough. The last
    // setting, All, is the one Act uses below.
    node.Target = EnemyBuffTarget::All;
    EXPECT_EQ(node.GetTargets(*a, &battle), (std::vector<Creature*>{a.get(), b.get(), c.get()}));
    node.Target = EnemyBuffTarget::Self;
    EXPECT_EQ(node.GetTargets(*a, &battle), (std::vector<Creature*>{a.get()}));
    node.Target = EnemyBuffTarget::All;
    EXPECT_EQ(node.GetDisplayScript(*a, &battle), "3");
    Act(*a);
    for (Enemy* enemy : {a.get(), b.get(), c.get()}) EXPECT_EQ(enemy->BuffHandler().GetStack("Strength"), 3);
}

TEST_F(ActionTest, ABuffOrDebuffOfACancelledTurnTakesNoStackAndEndsItsTurnQuietly) {
    // Each application is refused by the cancelled token: the node's turn still ends well, with
    // nothing reported and nothing left unobserved.
    battle.owned.push_back(test::MakeCreature("Hero", &battle, nullptr, std::make_unique<CreatureBuffHandler>()));
    battle.hero = battle.owned.back().get();
    struct Case {
        const char* node;
        const char* code;
        bool onTheHero;
    } cases[] = {
        {R"({"id": "n", "$type": "BuffNode", "Buff": "Strength", "Count": 2, "Target": "All", "out": ["n"]})", "Strength", false},
        {R"({"id": "n", "$type": "DebuffNode", "Buff": "Weaken", "Count": 2, "out": ["n"]})", "Weaken", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        auto enemy = Actor(c.node, 0, true);
        log::LogCapture capture;
        {
            platform::async::CancellationTokenSource turn;
            // Cancelled before the enemy acts, so each application meets a cancelled token from
            // the start.
            turn.Cancel();
            (void)enemy->SetProphesy();
            enemy->RemoveProphesy();
            auto acting = enemy->ExecuteBehaviorAsync(turn.Token());
            ASSERT_TRUE(acting.IsCompleted());
            EXPECT_TRUE(acting.IsCompletedSuccessfully());
        }
        const Creature& receiver = c.onTheHero ? *battle.hero : static_cast<const Creature&>(*enemy);
        EXPECT_EQ(receiver.BuffHandler().GetStack(c.code), 0);
        EXPECT_EQ(capture.Count(log::Level::Error), 0);

        // The same action on a live turn takes its stacks.
        Act(*enemy);
        // Exactly 2 and not 4: the refused attempt left nothing behind that a later application
        // could add to.
        EXPECT_EQ(receiver.BuffHandler().GetStack(c.code), 2);
    }
}

TEST_F(ActionTest, BuffTextsAndIconAreTheBuffsOwnOrTheFallbacks) {
    auto enemy = Actor(R"({"id": "n", "$type": "BuffNode", "Buff": "Strength", "out": ["n"]})");
    EXPECT_EQ(Action().DisplayName(&battle), "Strength name");
    EXPECT_EQ(Action().Description(&battle), "Strength text");
    EXPECT_EQ(Action().DisplayName(nullptr), text::ExtensionLocalization::Localize(BuffNode::NameKey))
        << "no battle given: no table to read, whatever else runs on the thread";
    ASSERT_NE(Action().GetIcon(&battle), nullptr);
    EXPECT_EQ(Action().GetIcon(&battle)->Name(), "Buff/Strength");
    auto& node = dynamic_cast<BuffNode&>(Action());
    // From here on the code has no row in the tables. The null icon below follows from that, since
    // the atlas would have answered for any name.
    node.Buff = "NoSuchBuff";
    EXPECT_EQ(node.DisplayName(&battle), text::ExtensionLocalization::Localize(BuffNode::NameKey));
    EXPECT_EQ(node.GetIcon(&battle), nullptr);
    log::LogCapture capture;
    Act(*enemy);
    EXPECT_TRUE(capture.Entries().empty()) << "a buff without a row does nothing";
}

// A buff or debuff intent shows the buff's own name and description; a buff of the tables
// without them, or no buff at all, shows the node's own texts instead.
TEST_F(ActionTest, ABuffIntentShowsTheBuffsOwnTextsOrTheNodesWhereTheBuffHasNone) {
    ::cb::tables::SpecRowSet rows;
    for (const auto& [code, text] : {std::pair{"Loud", "Loud text"}, std::pair{"Mute", ""}}) {
        ::cb::tables::BuffRow row;
        row.Id = static_cast<int32_t>(rows.Buff.size() + 1);
        row.CodeName = code;
        // Looks at the first character of the description, so a row without a description gets no
        // name either. "Loud" has both texts and "Mute" has neither, although both rows exist.
        row.DisplayName = *text ? std::string(code) + " name" : std::string();
        row.Description = text;
        rows.Buff.push_back(row);
    }
    ::cb::catalog::SpecLookup tables;
    tables.Build(::cb::tables::SpecTables::Build(std::move(rows)));
    // Takes the place of the templates served in SetUp, so for this test the battle knows "Loud"
    // and "Mute" and nothing else. "Gone" therefore stands for a buff without a row.
    battle.buffTemplates = [&tables](std::string_view code) { return tables.BuffObject(code); };
    struct Case {
        const char* type;
        const char* buff;
        std::string name, description;
    } cases[] = {
        {"BuffNode", "Loud", "Loud name", "Loud text"},
        {"BuffNode", "Mute", text::ExtensionLocalization::Localize(BuffNode::NameKey), text::ExtensionLocalization::Localize(BuffNode::DescKey)},
        {"BuffNode", "Gone", text::ExtensionLocalization::Localize(BuffNode::NameKey), text::ExtensionLocalization::Localize(BuffNode::DescKey)},
        {"DebuffNode", "Loud", "Loud name", "Loud text"},
        {"DebuffNode", "Mute", text::ExtensionLocalization::Localize(DebuffNode::NameKey),
         text::ExtensionLocalization::Localize(DebuffNode::DescKey)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.buff);
        auto enemy = Actor(std::string(R"({"id": "n", "$type": ")") + c.type + R"(", "Buff": ")" + c.buff + R"(", "out": ["n"]})");
        const IEnemyAction& action = Action();
        EXPECT_EQ(action.DisplayName(&battle), c.name);
        EXPECT_EQ(action.Description(&battle), c.description);
        std::string out = "left from an earlier line";
        action.DescriptionInto(&battle, out);
        EXPECT_EQ(out, c.description);
    }
}

TEST_F(ActionTest, ADebuffGoesOnlyToTheTauntingBuddyThroughItsOwnList) {
    battle.owned.push_back(test::MakeCreature("Hero", &battle, nullptr, std::make_unique<CreatureBuffHandler>()));
    battle.hero = battle.owned.back().get();
    battle.owned.push_back(test::MakeCreature("Taunter", &battle, nullptr, std::make_unique<CreatureBuffHandler>()));
    Creature& taunter = *battle.owned.back();
    battle.buddies.push_back(&taunter);
    auto enemy = Actor(R"({"id": "n", "$type": "DebuffNode", "Buff": "Weaken", "Count": 2, "out": ["n"]})", 0, true);
    // The cast gives access to the members of the real handler: applying the taunt and asking for
    // the latest buff.
    auto* taunterList = dynamic_cast<CreatureBuffHandler*>(&taunter.BuffHandler());
    (void)taunterList->ApplyBuff(*catalog.lookup.BuffObject("Taunt"), &taunter, &taunter, nullptr, {}, 1);
    Act(*enemy);
    EXPECT_EQ(battle.hero->BuffHandler().GetStack("Weaken"), 0);
    EXPECT_EQ(taunter.BuffHandler().GetStack("Weaken"), 2);
    // The taunt was applied first, so the list must have moved on to the debuff as its latest
    // entry.
    EXPECT_EQ(taunterList->LatestAppliedBuff()->CodeName(), "Weaken") << "the receiver's list recorded it";
}

TEST_F(ActionTest, HealRestoresTheMostWoundedShare) {
    auto a = Actor(R"({"id": "n", "$type": "HealNode", "Value": 30, "out": ["n"]})");
    // Both enemies are wounded, and b is lower with 40 against 45. It gains 30 percent of its
    // maximum of 100 and ends at 70, while the healer itself gets nothing.
    auto b = MakeEnemy(battle, def, "B");
    a->SetCurrentHp(45);
    b->SetCurrentHp(40);
    EXPECT_EQ(Action().GetDisplayScript(*a, &battle), "30%");
    Act(*a);
    EXPECT_EQ(b->CurrentHp(), 70);
    EXPECT_EQ(a->CurrentHp(), 45);
    // The node's JSON names no effect, so this key is the node's own default; it is played once,
    // for the one target.
    EXPECT_EQ(battle.effects, (std::vector<std::string>{"fx_heal x1"}));
}

TEST_F(ActionTest, ShieldShowsItsAmountToEvenAndAddsTheExactShare) {
    struct Case {
        const char* value;
        const char* script;
        float shield;
    } cases[] = {{"12.5", "12", 12.5f}, {"13.5", "14", 13.5f}, {"30", "30", 30.0f}, {"0", "0", 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        auto enemy = Actor(std::string(R"({"id": "n", "$type": "ShieldNode", "Value": )") + c.value + R"(, "out": ["n"]})");
        EXPECT_EQ(Action().GetDisplayScript(*enemy, &battle), c.script);
        Act(*enemy);
        EXPECT_FLOAT_EQ(enemy->ShieldHandler().Shield(), c.shield);
    }
}

TEST_F(ActionTest, IconsComeFromTheEnemyBehaviourAtlasByName) {
    struct Case {
        const char* type;
        const char* icon;
    } cases[] = {{"AttackNode", "EnemyBehavior/attack"}, {"CappedAttackNode", "EnemyBehavior/attack"}, {"HealNode", "EnemyBehavior/Regen"},
                 {"ShieldNode", "EnemyBehavior/Guard"},  {"SummonNode", "EnemyBehavior/summon"},     {"InsertCardNode", "EnemyBehavior/Revelation"},
                 {"IdleNode", "EnemyBehavior/Idle"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The returned enemy is dropped at once. That does no harm, because the fixture keeps the
        // definition and the icon is asked of the node.
        Actor(std::string(R"({"id": "n", "$type": ")") + c.type + R"(", "out": ["n"]})");
        ASSERT_NE(Action().GetIcon(&battle), nullptr);
        EXPECT_EQ(Action().GetIcon(&battle)->Name(), c.icon);
        EXPECT_EQ(Action().GetIcon(nullptr), nullptr) << "no icon without a battle";
    }
    // The idle action that replaces a capped attack is one shared instance, and unlike the nodes
    // above it gives its icon without a battle.
    EXPECT_EQ(DamageFloorIdleAction::Instance().GetIcon(nullptr)->Name(), "EnemyBehavior/Idle");
}

// A hand area that records insertions, and a battle that clones cards and hands them to it.
class RecordingHands final : public IHands {
public:
    // One call to InsertCardsAsync with its arguments, kept so that a test can check where the
    // cards went and in what order they were handed over.
    struct Insert {
        std::vector<Card*> cards;
        CardInsertTarget target;
        CardInsertSource source;
        CemeteryReason reason;
        bool atFront;
    };
    std::vector<Insert> inserts;
    IHandZone* HandsSort() override { return nullptr; }
    IManaZone* HandsMana() override { return nullptr; }
    ICemeteryZone* HandsCemetery() override { return nullptr; }
    IDeckZone* HandsDeck() override { return nullptr; }
    // Both histories refer to the same empty member, because a returned reference needs an object
    // that outlives the call.
    const std::vector<Card*>& CurrentTurnUseCards() const override { return none_; }
    const std::vector<Card*>& PreviousTurnUseCards() const override { return none_; }
    void FillUseCardsOf(const Creature*, bool, std::vector<Card*>& result) const override { result.clear(); }
    int32_t UseCountOf(const Creature*) const override { return 0; }
    int32_t TurnZeroCostUseCount() const override { return 0; }
    platform::async::Task<void> InsertCardsAsync(std::vector<Card*> cards, CardInsertTarget target, CardInsertSource source, CemeteryReason reason,
                                       bool atFront, platform::async::CancellationToken) override {
        // Records the call and returns a task that is already complete, so the inserting action
        // finishes within the same call and the test can look at the result at once.
        inserts.push_back({std::move(cards), target, source, reason, atFront});
        return platform::async::Task<void>::CompletedTask();
    }

private:
    std::vector<Card*> none_;
};

// A battle with what inserting cards needs on top of the plain graph battle: an insert handler, a
// hand area and ownership of the cloned cards.
class CardBattle final : public GraphBattle {
public:
    // The handler is tied to the address of this battle, so the object has to stay where it was
    // constructed.
    CardBattle() { handler.SetContext(this); }
    ::cb::domain::CardInsertHandler* CardInsertHandler() const override { return const_cast<::cb::domain::CardInsertHandler*>(&handler); }
    // The accessor is const but has to return a mutable pointer, so constness is cast away. The
    // tests create the battle as a non-const object, which keeps writing through that pointer well
    // defined.
    IHands* UICardHands() const override { return const_cast<RecordingHands*>(&hands); }
    Card* InstanceCard(const Card& card) override {
        // The battle owns the clone and hands out a plain pointer. Each clone sits in its own
        // allocation, so earlier pointers stay valid when the vector grows.
        instances.push_back(card.Clone());
        return instances.back().get();
    }
    void AddBattleInsertedCard(Card* card) override { battleInserted.push_back(card); }
    ::cb::domain::CardInsertHandler handler;
    RecordingHands hands;
    std::vector<std::unique_ptr<Card>> instances;
    std::vector<Card*> battleInserted;
};

TEST_F(ActionTest, InsertingCardsPutsBattleCopiesIntoThePileUpFront) {
    CardBattle cards;
    // SetUp served the templates to the fixture's battle only, so this separate one needs them too
    // before a card code can be resolved.
    ServeTemplates(cards);
    def = Load(Doc(R"({"id": "n", "$type": "InsertCardNode", "InsertCard": "Burden", "Count": 2, "Target": "Deck", "out": ["n"]})", "n"));
    auto enemy = MakeEnemy(cards, def, "E");
    EXPECT_EQ(Action().GetDisplayScript(*enemy, &cards), "2");
    Act(*enemy);
    ASSERT_EQ(cards.hands.inserts.size(), 1u);
    const auto& insert = cards.hands.inserts[0];
    ASSERT_EQ(insert.cards.size(), 2u);
    EXPECT_EQ(insert.cards[0]->CodeName(), "Burden");
    // Each of the two inserted cards is a clone of its own and not the template or one card listed
    // twice.
    EXPECT_NE(insert.cards[0], insert.cards[1]);
    EXPECT_EQ(insert.target, CardInsertTarget::Deck);
    EXPECT_EQ(insert.source, CardInsertSource::Middle);
    EXPECT_EQ(insert.reason, CemeteryReason::Use);
    EXPECT_TRUE(insert.atFront);
    // Compares pointers: exactly the inserted cards, in the same order, are registered as
    // belonging to this battle.
    EXPECT_EQ(cards.battleInserted, insert.cards) << "for this battle only";
}

TEST_F(ActionTest, InsertingAnUnknownOrNoCardDoesNothingAndSaysSo) {
    CardBattle cards;
    ServeTemplates(cards);
    def = Load(Doc(R"({"id": "n", "$type": "InsertCardNode", "InsertCard": "Nope", "out": ["n"]})", "n"));
    auto enemy = MakeEnemy(cards, def, "E");
    Act(*enemy);
    EXPECT_TRUE(cards.hands.inserts.empty());
    auto& node = dynamic_cast<InsertCardNode&>(Action());
    // Empties the code on the same node, so the second half covers a node without any card after
    // the first half covered a code that has no row.
    node.InsertCard.clear();
    EXPECT_EQ(node.Description(&cards), text::ExtensionLocalization::Localize(InsertCardNode::DescFallbackKey));
    Act(*enemy);
    EXPECT_TRUE(cards.hands.inserts.empty());
}

}  // namespace
}  // namespace cb::domain::graphtest
