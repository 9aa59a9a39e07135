// What the spirit behaviours do in a turn, their enhance scaling, the definition's behaviour
// lists and the summoned-cards zone.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "domain/ally/SpiritBhBuff.h"
#include "domain/ally/SpiritBhDamage.h"
#include "domain/ally/SpiritBhDebuff.h"
#include "domain/ally/SpiritBhHeal.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorJsonContract.h"
#include "tests/fixtures/AllyFixture.h"

namespace cb::domain {
namespace {

using test::AllyRegistry;
using test::MakeCreature;
using test::MakeHero;
using test::MakeSpirit;
using test::SpiritBattle;

// Parses the JSON through the shared registry as a SpiritBehavior, then narrows it to T. The $type
// in the JSON must name T or a class derived from it: on a mismatch the cast gives null, and the
// tests dereference the result without checking it.
template <class T>
std::unique_ptr<T> Read(const std::string& json) {
    auto read = tables::BehaviorJsonContract::TryDeserialize<SpiritBehavior>(json, AllyRegistry());
    EXPECT_TRUE(read.Ok()) << read.Error;
    return std::unique_ptr<T>(dynamic_cast<T*>(read.Value.release()));
}

// Each test gets its own battle with a hero, three enemies (foe0 to foe2) and the spirit Wisp
// already summoned. The enemies have full buff lists, so debuff stacks can be counted on them.
class SpiritBehaviorTest : public ::testing::Test {
protected:
    SpiritBehaviorTest() {
        hero = MakeHero(battle, nullptr);
        // The battle and its field hold plain pointers; the fixture's unique_ptr members own the
        // hero and the enemies.
        battle.hero = hero.get();
        for (int i = 0; i < 3; ++i) {
            enemies.push_back(MakeCreature("foe" + std::to_string(i), &battle, nullptr, std::make_unique<CreatureBuffHandler>()));
            battle.field.enemies.push_back(enemies.back().get());
        }
        battle.AddBuff("Mark", true);
        battle.AddBuff("Ward");
        // The hero has to exist by now because he is passed as the summoner. The result is checked
        // with EXPECT because gtest's ASSERT macros return from the function, which a constructor
        // does not allow.
        auto summon = battle.spirits.TrySummonAsync(MakeSpirit("Wisp"), hero.get(), SpiritOriginType::Relics, {}, 0, {});
        EXPECT_TRUE(summon.IsCompletedSuccessfully() && summon.Result());
        spirit = battle.spirits.CurrentSpirit();
        // No attack state: the hits land at once (the attack-state path has its own test).
        spirit->AttackState = nullptr;
    }

    // Executes the behaviour for Wisp and returns its result. A task that fails or is cancelled
    // also comes back as false, so the result is read after success alone. A false here means
    // "nothing was done" or "did not finish well".
    bool Run(SpiritBehavior& behavior) {
        auto task = behavior.OnExecuteAsync(spirit, {}, &battle, {});
        EXPECT_TRUE(task.IsCompleted());
        return task.IsCompletedSuccessfully() && task.Result();
    }
    std::vector<float> EnemyHp() const {
        std::vector<float> hp;
        for (const auto& e : enemies) hp.push_back(e->CurrentHp());
        return hp;
    }

    // Members are destroyed in reverse order: the enemies and the hero go before the battle, and
    // the bindings go last. Keep the bindings first so that they are in place before anything else
    // is built.
    test::CombatBindings bindings;
    SpiritBattle battle;
    std::unique_ptr<Player> hero;
    std::vector<std::unique_ptr<Creature>> enemies;
    SpiritCreature* spirit = nullptr;
};

// The scaled value is the base plus levelValue times level: 120 + 10 * 2 = 140 percent, 2 + 3 * 2
// = 8 stacks, 10 + 2.5 * 4 = 20 percent. Levels 0 and -1 leave the base as it was, so the later
// call still starts from the authored number.
TEST_F(SpiritBehaviorTest, EnhanceScalesEachClassOnlyAboveLevelZero) {
    auto damage = Read<SpiritBhDamage>(R"({"$type":"SpiritBhDamage","damagePercent":120,"levelValue":10,"hitCount":0})");
    damage->ApplyEnhance(2);
    EXPECT_FLOAT_EQ(damage->DamagePercent(), 140.0f);
    EXPECT_EQ(damage->HitCount(), 1) << "hit counts below 1 count as 1";
    auto buff = Read<SpiritBhBuff>(R"({"$type":"SpiritBhBuff","buff":"Ward","stackCount":2,"levelValue":3})");
    buff->ApplyEnhance(0);
    EXPECT_EQ(buff->StackCount(), 2);
    buff->ApplyEnhance(2);
    EXPECT_EQ(buff->StackCount(), 8);
    auto heal = Read<SpiritBhHeal>(R"({"$type":"SpiritBhHeal","healPercent":10,"levelValue":2.5})");
    heal->ApplyEnhance(-1);
    EXPECT_FLOAT_EQ(heal->HealPercent(), 10.0f);
    heal->ApplyEnhance(4);
    EXPECT_FLOAT_EQ(heal->HealPercent(), 20.0f);
    // A clone carries the value already scaled, not the one read from the JSON.
    auto clone = heal->Clone();
    EXPECT_FLOAT_EQ(dynamic_cast<SpiritBhHeal&>(*clone).HealPercent(), 20.0f);
}

// The spec is shared and const, so scaling must happen on the spirit's own copies. At enhance
// level 2 the copy has 100 + 50 * 2 = 200 percent, while the spec still says 100. Scaling the
// template itself would make the bonus grow with each summon.
TEST_F(SpiritBehaviorTest, ASummonedSpiritRunsClonesScaledByItsEnhanceLevel) {
    const auto spec = MakeSpirit("Gale", R"([{"$type":"SpiritBhDamage","damagePercent":100,"levelValue":50}])");
    auto summon = battle.spirits.TrySummonAsync(spec, hero.get(), SpiritOriginType::Relics, {}, 2, {});
    ASSERT_TRUE(summon.Result());
    SpiritCreature* gale = battle.spirits.CurrentSpirit();
    ASSERT_EQ(gale->ActionBehaviors().size(), 1u);
    EXPECT_FLOAT_EQ(dynamic_cast<SpiritBhDamage&>(*gale->ActionBehaviors()[0]).DamagePercent(), 200.0f);
    EXPECT_FLOAT_EQ(dynamic_cast<const SpiritBhDamage&>(*spec->ActionBehaviors()[0]).DamagePercent(), 100.0f)
        << "the row's template stays as authored";
}

// The order is round by round: each hit goes over the living enemies before the next hit starts.
// Three hits on two living enemies give six log lines, foe0 and foe2 in turn, not three on foe0
// followed by three on foe2.
TEST_F(SpiritBehaviorTest, DamageHitsEveryLivingEnemyHitByHit) {
    enemies[1]->SetCurrentHp(0);  // dead: not a target
    auto damage = Read<SpiritBhDamage>(R"({"$type":"SpiritBhDamage","targetMode":"AllEnemies","damagePercent":100,"hitCount":3})");
    battle.log.lines.clear();
    EXPECT_TRUE(Run(*damage));
    const std::vector<std::string> expected{"damage Wisp>foe0 10", "damage Wisp>foe2 10", "damage Wisp>foe0 10",
                                            "damage Wisp>foe2 10", "damage Wisp>foe0 10", "damage Wisp>foe2 10"};
    std::vector<std::string> hits;
    // Keeps the lines that start with "damage", so other entries logged during the run do not
    // disturb the comparison.
    for (const auto& line : battle.log.lines)
        if (line.rfind("damage", 0) == 0) hits.push_back(line);
    EXPECT_EQ(hits, expected);
}

// No targetMode is given, so this also fixes the default aim. With enemies at 60, 100 and 40 HP,
// foe2 is chosen, and 150 percent of the 10 damage seen at 100 percent takes it from 40 to 25.
TEST_F(SpiritBehaviorTest, DamageAimsAtTheLowestHpEnemyAndDoesNothingWithoutOne) {
    enemies[0]->SetCurrentHp(60);
    enemies[2]->SetCurrentHp(40);
    auto damage = Read<SpiritBhDamage>(R"({"$type":"SpiritBhDamage","damagePercent":150})");
    EXPECT_TRUE(Run(*damage));
    EXPECT_EQ(EnemyHp(), (std::vector<float>{60, 100, 25}));
    // With every enemy at 0 HP, both the single aim and AllEnemies must report false instead of
    // succeeding with no hits.
    for (auto& e : enemies) e->SetCurrentHp(0);
    EXPECT_FALSE(Run(*damage));
    auto all = Read<SpiritBhDamage>(R"({"$type":"SpiritBhDamage","targetMode":"AllEnemies"})");
    EXPECT_FALSE(Run(*all));
}

// A fresh spirit is summoned because the fixture removed Wisp's attack state. All enemies have
// equal HP, so the tie goes to the first one, and a single drop from 100 to 90 shows that the
// three hit moments did not apply the damage three times.
TEST_F(SpiritBehaviorTest, WithAnAttackStateTheEffectStartsAtTheFirstHitMoment) {
    const auto spec = MakeSpirit("Bolt");
    auto summon = battle.spirits.TrySummonAsync(spec, hero.get(), SpiritOriginType::Relics, {}, 0, {});
    ASSERT_TRUE(summon.Result());
    SpiritCreature* bolt = battle.spirits.CurrentSpirit();
    bolt->AttackState->SetHitCount(3);  // three hit moments; the effect starts once
    auto damage = Read<SpiritBhDamage>(R"({"$type":"SpiritBhDamage","damagePercent":100})");
    auto task = damage->OnExecuteAsync(bolt, {}, &battle, {});
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_TRUE(task.Result());
    EXPECT_EQ(EnemyHp(), (std::vector<float>{90, 100, 100}));
    EXPECT_EQ(bolt->GetCreatureHandler().Current(), bolt->IdleState.get()) << "idle again after the attack";

    for (auto& e : enemies) e->SetCurrentHp(0);
    // The state depth is taken before the run and compared afterwards: an attack state pushed and
    // left there would raise it.
    const size_t depth = bolt->GetCreatureHandler().Depth();
    auto none = damage->OnExecuteAsync(bolt, {}, &battle, {});
    EXPECT_FALSE(none.Result());
    EXPECT_EQ(bolt->GetCreatureHandler().Depth(), depth) << "no attack is played without a target";
}

// The stacks build up over the steps, so their order matters. foe0 gets 2, foe1 gets 3 directly
// and then 3 more for holding the most, and the AllEnemies run adds the default single stack: foe0
// ends at 2 + 1 = 3 and foe2 at 0 + 1 = 1.
TEST_F(SpiritBehaviorTest, DebuffPicksTheMostStackedEnemyOrTheFirstOrAll) {
    auto debuff = Read<SpiritBhDebuff>(R"({"$type":"SpiritBhDebuff","debuff":"Mark","stackCount":2})");
    EXPECT_TRUE(Run(*debuff));
    EXPECT_EQ(enemies[0]->BuffHandler().GetStack("Mark"), 2) << "nobody holds it: the first living enemy";
    auto onSecond = Read<SpiritBhDebuff>(R"({"$type":"SpiritBhDebuff","debuff":"Mark","stackCount":3})");
    // Places the stacks on foe1 directly, past the target choice, so that foe1 leads foe0 by 3 to
    // 2 when the next run picks its target.
    auto first = onSecond->ApplyDebuffAsync(spirit, enemies[1].get(), battle.BuffTemplate("Mark"), {});
    EXPECT_TRUE(Run(*onSecond));
    EXPECT_EQ(enemies[1]->BuffHandler().GetStack("Mark"), 6) << "the most stacks wins";
    auto all = Read<SpiritBhDebuff>(R"({"$type":"SpiritBhDebuff","debuff":"Mark","targetMode":"AllEnemies"})");
    EXPECT_TRUE(Run(*all));
    EXPECT_EQ(enemies[0]->BuffHandler().GetStack("Mark"), 3);
    EXPECT_EQ(enemies[2]->BuffHandler().GetStack("Mark"), 1);
    // A debuff name the battle has no template for ends in a false result, not in a failed parse:
    // Read itself succeeds.
    auto unknown = Read<SpiritBhDebuff>(R"({"$type":"SpiritBhDebuff","debuff":"Nope"})");
    EXPECT_FALSE(Run(*unknown));
}

// The buddy at 1 HP would win any comparison by HP ratio, yet the ward must land on the hero and
// leave the buddy at 0 stacks. Self is the mode that reaches the spirit.
TEST_F(SpiritBehaviorTest, BuffGoesToTheHeroEvenWhenABuddyIsNearlyDead) {
    auto buddy = MakeCreature("buddy", &battle, nullptr, std::make_unique<CreatureBuffHandler>());
    buddy->SetCurrentHp(1);
    battle.buddies.push_back(buddy.get());
    auto buff = Read<SpiritBhBuff>(R"({"$type":"SpiritBhBuff","buff":"Ward","targetMode":"LowestHpRatioAlly"})");
    EXPECT_TRUE(Run(*buff));
    EXPECT_EQ(hero->BuffHandler().GetStack("Ward"), 1);
    EXPECT_EQ(buddy->BuffHandler().GetStack("Ward"), 0);
    auto self = Read<SpiritBhBuff>(R"({"$type":"SpiritBhBuff","buff":"Ward","targetMode":"Self"})");
    EXPECT_TRUE(Run(*self));
    EXPECT_EQ(spirit->BuffHandler().GetStack("Ward"), 1);
    spirit->SetCurrentHp(0.5f);
    EXPECT_FALSE(Run(*self)) << "a spirit below 1 HP counts as dead";
}

// The heal is 10 percent of 200 max HP, which is 20, raised by the amplifier to 20 * 1.5 = 30, so
// 100 becomes 130. A hero at 0 HP is not a target: the behaviour returns false and does not revive
// him.
TEST_F(SpiritBehaviorTest, HealRestoresAShareOfMaxHpRaisedByTheHerosAmplifier) {
    hero->GetStats()->SetDefaultValue("Hp", 200);
    hero->SetCurrentHp(100);
    hero->SetHealAmplifier(0.5f);
    auto heal = Read<SpiritBhHeal>(R"({"$type":"SpiritBhHeal","targetMode":"Player","healPercent":10})");
    EXPECT_TRUE(Run(*heal));
    EXPECT_FLOAT_EQ(hero->CurrentHp(), 130.0f);
    hero->SetCurrentHp(0);
    EXPECT_FALSE(Run(*heal));
}

// Each list is read twice on purpose: the second read must use the remembered empty list and not
// parse and warn again. The capture is made before the spec so that no warning can be missed.
TEST_F(SpiritBehaviorTest, ABadBehaviourCellIsReportedOnceAndReadAsEmpty) {
    cb::log::LogCapture capture;
    const auto spec = MakeSpirit("Broken", R"([{"$type":"SpiritBhNoSuchThing"}])", "not json");
    EXPECT_TRUE(spec->ActionBehaviors().empty());
    EXPECT_TRUE(spec->ActionBehaviors().empty());
    EXPECT_TRUE(spec->DestroyConditions().empty());
    EXPECT_TRUE(spec->DestroyConditions().empty());
    EXPECT_EQ(capture.Count(cb::log::Level::Warning, "[Spirit:Broken] ActionBehaviors 역직렬화 실패"), 1);
    EXPECT_EQ(capture.Count(cb::log::Level::Warning, "[Spirit:Broken] DestroyConditions 역직렬화 실패"), 1);
    // A spirit with unreadable cells can still be summoned and take its turn. The final count
    // matches the tail shared by both warnings, so it stays at 2: one per cell, however many turns
    // pass.
    for (int turn = 0; turn < 3; ++turn) {
        auto summon = battle.spirits.TrySummonAsync(spec, hero.get(), SpiritOriginType::Relics, {}, 0, {});
        ASSERT_TRUE(summon.Result());
        auto act = battle.spirits.OnSpiritTurnPhaseAsync({});
        EXPECT_TRUE(act.IsCompletedSuccessfully());
    }
    EXPECT_EQ(capture.Count(cb::log::Level::Warning, "역직렬화 실패"), 2) << "never again on later summons and turns";
}

// The zone ignores a duplicate and a null, so three adds leave one card. Sending a card it does
// not hold returns false and moves nothing. The comparisons depend on FakeCard giving the same
// pointer for the same number.
TEST(HandsSummoned, KeepsEachCardOnceAndSendsItOn) {
    test::FakeHands hands;
    auto& zone = hands.summoned;
    Card* cards = test::FakeCard(1);
    zone.AddSummoned(cards);
    zone.AddSummoned(cards);
    zone.AddSummoned(nullptr);
    EXPECT_EQ(zone.Count(), 1);
    EXPECT_FALSE(zone.SendToDeck(test::FakeCard(2)));
    EXPECT_TRUE(hands.deck.cards.empty());
    EXPECT_TRUE(zone.SendToCemetery(cards));
    EXPECT_EQ(hands.cemetery.cards, (std::vector<Card*>{cards}));
    EXPECT_FALSE(zone.SendToCemetery(cards));
    zone.AddSummoned(test::FakeCard(2));
    zone.AddSummoned(test::FakeCard(3));
    zone.AddSummoned(test::FakeCard(4));
    // Returns how many cards left the zone and keeps the order in which they were added, 2, 3, 4.
    EXPECT_EQ(zone.AllToDeck(), 3);
    EXPECT_EQ(zone.Count(), 0);
    EXPECT_EQ(hands.deck.cards, (std::vector<Card*>{test::FakeCard(2), test::FakeCard(3), test::FakeCard(4)}));

    HandsSummoned unbound;
    unbound.AddSummoned(cards);
    EXPECT_EQ(unbound.AllToDeck(), 1) << "without a hand the cards are dropped";
    EXPECT_EQ(unbound.Count(), 0);
}

}  // namespace
}  // namespace cb::domain
