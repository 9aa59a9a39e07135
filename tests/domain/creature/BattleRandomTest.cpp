// The battle's own random sources: a stream per kind of roll from the battle's seed, replayed
// exactly from the same seed, kinds independent of each other, a loud failure without a seed or
// outside a battle, scripted sources for one kind, and two battles on two threads that each give
// exactly what they give alone.
#include "domain/creature/BattleRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "domain/creature/Creature.h"
#include "domain/creature/CreatureHitChecker.h"
#include "domain/creature/Stats.h"
#include "tests/fixtures/CreatureFixture.h"

namespace cb::domain {
namespace {

using test::CombatBindings;
using test::MakeCreature;
using test::NullBattleContext;
using test::RecordingBattle;

std::vector<double> Draws(BattleRandom& random, BattleRoll roll, int n) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(random.Unit(roll));
    return out;
}

// Always the same draw.
class FixedSource final : public core::IRandomSource {
public:
    explicit FixedSource(double value) : value_(value) {}
    double NextDouble() override {
        ++drawn;
        return value_;
    }
    int drawn = 0;

private:
    double value_;
};

TEST(BattleRandom, TheSameSeedGivesTheSameRollsOfEveryKindAndKindsDoNotShareAStream) {
    for (BattleRoll roll : {BattleRoll::Hit, BattleRoll::EnemyRoute, BattleRoll::Relic, BattleRoll::Reward}) {
        SCOPED_TRACE(std::string(ToString(roll)));
        BattleRandom first(42);
        BattleRandom second(42);
        const auto a = Draws(first, roll, 64);
        EXPECT_EQ(a, Draws(second, roll, 64));
        for (double d : a) {
            EXPECT_GE(d, 0.0);
            EXPECT_LT(d, 1.0);
        }
        BattleRandom other(43);
        EXPECT_NE(a, Draws(other, roll, 64)) << "a neighbouring seed gives another stream";
    }
    // Rolls of one kind do not move another kind's stream.
    BattleRandom quiet(7);
    BattleRandom busy(7);
    (void)Draws(busy, BattleRoll::Hit, 100);
    EXPECT_EQ(Draws(quiet, BattleRoll::Relic, 16), Draws(busy, BattleRoll::Relic, 16));
    BattleRandom one(7);
    EXPECT_NE(Draws(one, BattleRoll::Hit, 16), Draws(quiet, BattleRoll::Reward, 16)) << "each kind has its own stream";
    // Seeding again starts every stream afresh.
    BattleRandom again(7);
    (void)Draws(again, BattleRoll::Hit, 5);
    again.Seed(7);
    BattleRandom fresh(7);
    EXPECT_EQ(Draws(again, BattleRoll::Hit, 8), Draws(fresh, BattleRoll::Hit, 8));
}

TEST(BattleRandom, WithoutASeedOrOutsideABattleARollFailsLoudlyNamingItsKind) {
    BattleRandom unseeded;
    EXPECT_FALSE(unseeded.IsSeeded());
    try {
        (void)unseeded.Unit(BattleRoll::Relic);
        FAIL() << "an unseeded roll must throw";
    } catch (const UnseededBattleRandom& error) {
        EXPECT_NE(std::string(error.what()).find("Relic"), std::string::npos) << error.what();
    }
    EXPECT_THROW((void)BattleRandom::UnitOf(nullptr, BattleRoll::Hit), UnseededBattleRandom);
    EXPECT_THROW((void)BattleRandom::RangeOf(nullptr, BattleRoll::Reward, 0, 10), UnseededBattleRandom);

    // A hit in a battle that was given no seed, and a hit of creatures outside any battle.
    CombatBindings bindings;
    NullBattleContext battle(std::nullopt);
    auto attacker = MakeCreature("a", &battle);
    auto target = MakeCreature("t", &battle);
    EXPECT_THROW(attacker->ApplyDamage(target.get(), 10), UnseededBattleRandom);
    EXPECT_FLOAT_EQ(target->CurrentHp(), 100) << "nothing landed";
    auto loose = MakeCreature("loose");
    EXPECT_THROW(loose->ApplyDamage(target.get(), 10), UnseededBattleRandom);
}

TEST(BattleRandom, AnInjectedSourceStandsInForOneKindUntilItIsTakenBack) {
    BattleRandom random(9);
    BattleRandom reference(9);
    FixedSource fixed(0.25);
    random.Inject(BattleRoll::EnemyRoute, &fixed);
    EXPECT_EQ(random.Unit(BattleRoll::EnemyRoute), 0.25);
    EXPECT_EQ(random.Unit(BattleRoll::Hit), reference.Unit(BattleRoll::Hit)) << "other kinds keep their streams";
    random.Inject(BattleRoll::EnemyRoute, nullptr);
    EXPECT_EQ(random.Unit(BattleRoll::EnemyRoute), reference.Unit(BattleRoll::EnemyRoute)) << "the stream was not drawn meanwhile";
    // A scripted source serves an unseeded battle too.
    BattleRandom unseeded;
    unseeded.Inject(BattleRoll::Hit, &fixed);
    EXPECT_EQ(unseeded.Unit(BattleRoll::Hit), 0.25);
    EXPECT_THROW((void)unseeded.Unit(BattleRoll::Relic), UnseededBattleRandom);
}

TEST(BattleRandom, EachKindDrawsItsOwnSeededStreamAndKeepsItsPlaceAcrossAnInjection) {
    constexpr uint64_t kSeed = 1234;
    for (BattleRoll roll : {BattleRoll::Hit, BattleRoll::EnemyRoute, BattleRoll::Relic, BattleRoll::Reward}) {
        SCOPED_TRACE(std::string(ToString(roll)));
        BattleRandom random(kSeed);
        core::SplitMixRandomSource expected(BattleRandom::StreamSeed(kSeed, roll));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(random.Unit(roll), expected.NextDouble()) << "draw " << i;
        // A scripted source stands in mid-stream; the stream goes on where it stopped.
        FixedSource fixed(0.5);
        random.Inject(roll, &fixed);
        EXPECT_EQ(random.Unit(roll), 0.5);
        EXPECT_EQ(fixed.drawn, 1);
        random.Inject(roll, nullptr);
        EXPECT_EQ(random.Unit(roll), expected.NextDouble());
        EXPECT_EQ(random.Source(roll).NextDouble(), expected.NextDouble()) << "Source gives the same stream";
    }
}

// A skipped roll is a draw whose number nobody reads: the stream goes on exactly where a draw
// leaves it, an injected source is drawn from, and without a seed it fails as a roll does.
TEST(BattleRandom, ASkippedRollMovesTheStreamOnAsADrawDoes) {
    constexpr uint64_t kSeed = 77;
    const bool skipped[] = {false, true, true, false, false, true, false, true, false};
    for (BattleRoll roll : {BattleRoll::Hit, BattleRoll::EnemyRoute, BattleRoll::Relic, BattleRoll::Reward}) {
        SCOPED_TRACE(std::string(ToString(roll)));
        BattleRandom random(kSeed);
        BattleRandom reference(kSeed);
        for (size_t i = 0; i < std::size(skipped); ++i) {
            const double expected = reference.Unit(roll);
            if (skipped[i]) {
                random.SkipUnit(roll);
            } else {
                EXPECT_EQ(random.Unit(roll), expected) << "draw " << i;
            }
        }
        FixedSource fixed(0.5);
        random.Inject(roll, &fixed);
        random.SkipUnit(roll);
        EXPECT_EQ(fixed.drawn, 1) << "an injected source sees the skipped roll";
        random.Inject(roll, nullptr);
        EXPECT_EQ(random.Unit(roll), reference.Unit(roll)) << "the stream was not moved by the injected skip";
    }
    BattleRandom unseeded;
    EXPECT_THROW(unseeded.SkipUnit(BattleRoll::Hit), UnseededBattleRandom);
}

// Each of a hit's checks passes when its draw (times 100) is below its chance clamped to 0..100,
// and takes exactly one draw whatever the chance: one of 0 or below never passes and still
// moves the stream on.
TEST(BattleRandom, AHitCheckTakesOneDrawAndPassesBelowItsChance) {
    CombatBindings bindings;
    RecordingBattle battle;
    auto creature = MakeCreature("c", &battle);
    Stats* stats = creature->GetStats();
    struct Check {
        const char* stat;
        bool (*passes)(const Stats*, BattleRandom&);
    };
    const Check checks[] = {{"HitRatio", &CreatureHitChecker::CheckHit},
                            {"Evas", &CreatureHitChecker::CheckEvasion},
                            {"CriPercent", &CreatureHitChecker::CheckCritical}};
    const float chances[] = {-20.0f, 0.0f, 0.001f, 37.5f, 99.99f, 100.0f, 250.0f};
    BattleRandom random(5150);
    BattleRandom reference(5150);
    for (const Check& check : checks) {
        for (float chance : chances) {
            SCOPED_TRACE(std::string(check.stat) + " " + std::to_string(chance));
            stats->SetDefaultValue(check.stat, chance);
            const float held = stats->GetValue(check.stat);
            // Many rolls each, so that passing and failing draws both meet every chance between.
            int passed = 0;
            for (int i = 0; i < 40; ++i) {
                const bool expected = static_cast<float>(reference.Unit(BattleRoll::Hit) * 100.0) < std::clamp(held, 0.0f, 100.0f);
                const bool actual = check.passes(stats, random);
                EXPECT_EQ(actual, expected) << "roll " << i;
                passed += actual ? 1 : 0;
            }
            if (!(held > 0.0f)) {
                EXPECT_EQ(passed, 0);
            }
            EXPECT_EQ(random.Unit(BattleRoll::Hit), reference.Unit(BattleRoll::Hit)) << "one draw per check";
        }
    }
    // Without the stat the hit ratio counts as 100 and the others as 0.
    BattleRandom bare(9);
    BattleRandom bareReference(9);
    EXPECT_EQ(CreatureHitChecker::CheckHit(nullptr, bare), static_cast<float>(bareReference.Unit(BattleRoll::Hit) * 100.0) < 100.0f);
    EXPECT_FALSE(CreatureHitChecker::CheckEvasion(nullptr, bare));
    EXPECT_FALSE(CreatureHitChecker::CheckCritical(nullptr, bare));
    (void)bareReference.Unit(BattleRoll::Hit);
    (void)bareReference.Unit(BattleRoll::Hit);
    EXPECT_EQ(bare.Unit(BattleRoll::Hit), bareReference.Unit(BattleRoll::Hit));
}

TEST(BattleRandom, BelowAndRangeStayInsideAndDrawNothingWhenThereIsNoChoice) {
    struct Case {
        double draw;
        int32_t min, max;
        int32_t expected;
        int drawn;
    };
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const Case cases[] = {
        {0.0, 0, 4, 0, 1},
        {0.5, 0, 4, 2, 1},
        {0.9999999999, 0, 4, 3, 1},   // never the bound itself
        {0.5, 10, 20, 15, 1},
        {0.3, 5, 5, 5, 0},            // an empty range: min, no draw
        {0.3, 9, 2, 9, 0},            // reversed: min, no draw
        {0.0, kMin, kMax, kMin, 1},   // the whole range: no overflow
        {0.9999999999, kMin, kMax, kMax - 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " at " + std::to_string(c.draw));
        BattleRandom random;
        FixedSource source(c.draw);
        random.Inject(BattleRoll::Reward, &source);
        EXPECT_EQ(random.Range(BattleRoll::Reward, c.min, c.max), c.expected);
        EXPECT_EQ(source.drawn, c.drawn);
    }
    BattleRandom random;
    FixedSource source(0.99);
    random.Inject(BattleRoll::Relic, &source);
    EXPECT_EQ(random.Below(BattleRoll::Relic, 1), 0);
    EXPECT_EQ(random.Below(BattleRoll::Relic, 0), 0);
    EXPECT_EQ(source.drawn, 0) << "one or no candidate needs no draw";
    EXPECT_EQ(random.Below(BattleRoll::Relic, 3), 2);
}

// A hit rolls its hit and critical from the attacker's battle and its evasion from the target's:
// with the two in different battles, each battle's hit stream gives only its own rolls.
TEST(BattleRandom, AHitAcrossTwoBattlesRollsTheEvasionFromTheTargetsBattle) {
    CombatBindings bindings;
    struct Case {
        const char* name;
        double targetDraw;  // the target's battle's one draw: its evasion roll
        bool evaded;
    };
    const Case cases[] = {{"evaded", 0.1, true}, {"landed", 0.9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingBattle attackerBattle, targetBattle;
        for (RecordingBattle* battle : {&attackerBattle, &targetBattle}) {
            battle->withFloating = false;
            battle->withLog = false;
        }
        // Below every chance of the attacker: its hit and its critical both pass.
        FixedSource attackerRolls(0.0);
        FixedSource targetRolls(c.targetDraw);
        attackerBattle.battleRandom.Inject(BattleRoll::Hit, &attackerRolls);
        targetBattle.battleRandom.Inject(BattleRoll::Hit, &targetRolls);
        auto attacker = MakeCreature("a", &attackerBattle);
        auto target = MakeCreature("t", &targetBattle);
        attacker->GetStats()->SetDefaultValue("CriPercent", 50);
        target->GetStats()->SetDefaultValue("Evas", 50);
        attacker->ApplyDamage(target.get(), 10);
        EXPECT_EQ(targetRolls.drawn, 1) << "the evasion roll";
        EXPECT_EQ(attackerRolls.drawn, c.evaded ? 1 : 2) << "the hit roll, and the critical roll of a hit that landed";
        EXPECT_EQ(target->CurrentHp() < 100, !c.evaded);
        EXPECT_EQ(attacker->LastApplyWasCritical(), !c.evaded);
    }
}

// A duel of many hits in a battle of its own (hit ratio, evasion and criticals all in play):
// the target's HP after each hit.
std::vector<float> Duel(uint64_t seed) {
    RecordingBattle battle;
    battle.withFloating = false;
    battle.withLog = false;
    battle.battleRandom.Seed(seed);
    auto attacker = MakeCreature("a", &battle);
    auto target = MakeCreature("t", &battle);
    attacker->GetStats()->SetDefaultValue("HitRatio", 70);
    attacker->GetStats()->SetDefaultValue("CriPercent", 30);
    target->GetStats()->SetDefaultValue("Evas", 20);
    target->GetStats()->SetDefaultValue("Hp", 1e6f);
    target->SetCurrentHp(1e6f);
    std::vector<float> trace;
    for (int i = 0; i < 400; ++i) {
        attacker->ApplyDamage(target.get(), 10);
        trace.push_back(target->CurrentHp());
    }
    return trace;
}

TEST(BattleRandom, AHitReplaysFromTheBattleSeed) {
    CombatBindings bindings;
    const auto first = Duel(1234);
    EXPECT_EQ(first, Duel(1234));
    EXPECT_NE(first, Duel(1235));
    // Every outcome occurred: a miss or evasion (no HP lost), plain and critical hits.
    std::vector<float> losses;
    float previous = 1e6f;
    for (float hp : first) {
        losses.push_back(previous - hp);
        previous = hp;
    }
    std::sort(losses.begin(), losses.end());
    losses.erase(std::unique(losses.begin(), losses.end()), losses.end());
    EXPECT_EQ(losses.size(), 3u) << "none, plain and critical";
}

TEST(BattleRandom, TwoBattlesOnTwoThreadsEachGiveWhatTheyGiveAlone) {
    // The tables a battle reads (the stat definitions) are bound before, and only read by, the
    // battles.
    CombatBindings bindings;
    const auto aloneA = Duel(11);
    const auto aloneB = Duel(22);
    std::vector<float> threadA, threadB;
    std::thread a([&] { threadA = Duel(11); });
    std::thread b([&] { threadB = Duel(22); });
    a.join();
    b.join();
    EXPECT_EQ(threadA, aloneA);
    EXPECT_EQ(threadB, aloneB);
    EXPECT_NE(aloneA, aloneB);
}

}  // namespace
}  // namespace cb::domain
