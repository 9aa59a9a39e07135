// The bars a creature's spawn asks its battle for: made at once, still coming, none, or failing;
// and the steps a kind adds after the base spawn.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "domain/creature/Creature.h"
#include "domain/creature/IOverheadBars.h"
#include "domain/creature/Player.h"
#include "domain/creature/StatOverride.h"
#include "domain/creature/Stats.h"
#include "platform/async/CompletionSource.h"
#include "tests/fixtures/CreatureFixture.h"

namespace cb::domain {
namespace {

using platform::async::CompletionSource;
using platform::async::Task;
using test::CombatBindings;
using test::RecordingBattle;

// Keeps each creature it was bound to, in order, so a test can tell a bar bound exactly once from
// one never bound or bound twice.
struct FakeHpBar final : IHpBar {
    std::vector<Creature*> bound;
    void Initialize(Creature& creature) override { bound.push_back(&creature); }
    void SetVisible(bool) override {}
};

struct FakeBuffBar final : IBuffBar {
    std::vector<Creature*> bound;
    void Initialize(Creature& creature) override { bound.push_back(&creature); }
    bool IsAlive() const override { return true; }
    void SetVisible(bool) override {}
};

// How the battle answers a request for a bar.
enum class Answer { Ready, None, Later, Throws, Fails };

class BarBattle final : public RecordingBattle {
public:
    // Both answers start as Ready, so a test changes only the bar it is about.
    Answer hpAnswer = Answer::Ready;
    Answer buffAnswer = Answer::Ready;
    FakeHpBar hp;
    FakeBuffBar buff;
    // Completed by the test itself, and used only under Answer::Later. The battle owns both
    // sources, so it has to outlive a spawn that still waits on them.
    CompletionSource<IHpBar*> hpLater;
    CompletionSource<IBuffBar*> buffLater;
    // Filled before the answer is made, so a request that then throws is counted too.
    std::vector<std::string> asked;

    Task<IHpBar*> CreateHpBar(platform::async::CancellationToken) override {
        asked.emplace_back("hp");
        return Make<IHpBar>(hpAnswer, &hp, hpLater);
    }
    Task<IBuffBar*> CreateBuffBar(platform::async::CancellationToken) override {
        asked.emplace_back("buff");
        return Make<IBuffBar>(buffAnswer, &buff, buffLater);
    }

private:
    // Turns an Answer into a task: Ready and None come back already completed, Later is completed
    // by the test, and Fails leaves the switch to return a task that already holds its exception.
    template <class Bar>
    static Task<Bar*> Make(Answer answer, Bar* bar, CompletionSource<Bar*>& later) {
        switch (answer) {
            case Answer::Ready: return Task<Bar*>::FromResult(bar);
            case Answer::None: return Task<Bar*>::FromResult(nullptr);
            case Answer::Later: return later.Task();
            // Leaves the request itself by exception, so the spawn gets no task to wait on. Fails
            // raises the same error through a task, which lets the tests hold both routes to one
            // outcome.
            case Answer::Throws: throw std::runtime_error("no bar");
            case Answer::Fails: break;
        }
        return Task<Bar*>::FromException(std::make_exception_ptr(std::runtime_error("no bar")));
    }
};

// A creature made in `battle`, counting its spawn events.
struct Spawning {
    // The handler captures this, so the object must stay where it was built. Subscribing comes
    // last, once the creature is constructed and initialised.
    explicit Spawning(BarBattle& battle) : creature(nullptr) {
        creature.Construct(&battle);
        creature.Initialize();
        watch = creature.OnSpawn.Subscribe([this](Creature&) { ++spawned; });
    }
    // Members are destroyed in reverse order, so the subscription goes first, while the counter
    // and the creature are still there.
    Creature creature;
    int32_t spawned = 0;
    Subscription watch;
};

class CreatureSpawnTest : public ::testing::Test {
protected:
    CombatBindings bindings;
};

// Every spawn makes the creature new stats: it hears a change of the last ones' maximum HP and
// shield once each.
TEST_F(CreatureSpawnTest, EachSpawnsStatsAreHeardOnceByTheCreature) {
    // Declared before the creature, which holds its address, and therefore destroyed after it.
    BarBattle battle;
    Spawning s(battle);
    std::vector<std::string> heard;
    auto maxHp = s.creature.OnMaxHpChanged.Subscribe(
        [&](float max, float current) { heard.push_back("max " + std::to_string(int(max)) + " hp " + std::to_string(int(current))); });
    auto shield = s.creature.OnShieldChanged.Subscribe(
        [&](float previous, float current) { heard.push_back("shield " + std::to_string(int(previous)) + ">" + std::to_string(int(current))); });
    for (int32_t round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(s.creature.Spawn("c").IsCompletedSuccessfully());
        // Drops whatever the spawn itself raised, so only the two changes below are compared.
        heard.clear();
        // The values differ by round, 50 and 5 and then 51 and 6, so a line from the old stats
        // cannot pass for a new one. Round 1 expects "shield 0>6", not "5>6", because the new
        // stats start without the shield of round 0. A subscription made twice would show up as a
        // repeated line.
        s.creature.GetStats()->SetDefaultValue("Hp", 50.0f + round);
        s.creature.GetStats()->SetDefaultValue("Shield", 5.0f + round);
        EXPECT_EQ(heard, (std::vector<std::string>{"max " + std::to_string(50 + round) + " hp " + std::to_string(50 + round),
                                                   "shield 0>" + std::to_string(5 + round)}));
    }
    // The HP handler lets go of the stats before the destroy disposes them, and reads none after.
    s.creature.Destroy();
}

TEST_F(CreatureSpawnTest, BarsMadeAtOnceOrNotAtAllAreSettledWithinTheSpawn) {
    const struct {
        Answer hp, buff;
        bool hasHp, hasBuff;
    } cases[] = {
        {Answer::Ready, Answer::Ready, true, true},
        {Answer::None, Answer::Ready, false, true},
        {Answer::Ready, Answer::None, true, false},
        {Answer::None, Answer::None, false, false},
    };
    for (const auto& c : cases) {
        BarBattle battle;
        battle.hpAnswer = c.hp;
        battle.buffAnswer = c.buff;
        Spawning made(battle);
        Creature& creature = made.creature;
        auto spawn = creature.Spawn("a");
        // Nothing completes a bar or steps a frame between the call and this check, so the spawn
        // has to be finished when it returns.
        ASSERT_TRUE(spawn.IsCompletedSuccessfully());
        // A missing HP bar does not stop the request for the buff bar.
        EXPECT_EQ(battle.asked, (std::vector<std::string>{"hp", "buff"}));
        EXPECT_EQ(creature.HpBar(), c.hasHp ? &battle.hp : nullptr);
        EXPECT_EQ(creature.BuffBar(), c.hasBuff ? &battle.buff : nullptr);
        // A bar that was not handed over must not be bound, and one that was is bound once.
        EXPECT_EQ(battle.hp.bound, c.hasHp ? std::vector<Creature*>{&creature} : std::vector<Creature*>{});
        EXPECT_EQ(battle.buff.bound, c.hasBuff ? std::vector<Creature*>{&creature} : std::vector<Creature*>{});
    }
}

TEST_F(CreatureSpawnTest, BarsStillComingAreBothAskedForAtOnceAndTheSpawnWaitsForThem) {
    BarBattle battle;
    battle.hpAnswer = Answer::Later;
    battle.buffAnswer = Answer::Later;
    Spawning made(battle);
    Creature& creature = made.creature;
    // A reference, so that later checks read the live counter and not a copy taken before the
    // spawn.
    const int32_t& spawned = made.spawned;
    auto spawn = creature.Spawn("a");
    EXPECT_EQ(battle.asked, (std::vector<std::string>{"hp", "buff"})) << "the buff bar is asked for before the HP bar came";
    EXPECT_FALSE(spawn.IsCompleted());
    // The bars arrive in the opposite order to the requests. The buff bar is taken up at once,
    // though the spawn is still held by the HP bar.
    battle.buffLater.SetResult(&battle.buff);
    EXPECT_EQ(creature.BuffBar(), &battle.buff);
    EXPECT_FALSE(spawn.IsCompleted()) << "still waiting for the HP bar";
    EXPECT_EQ(spawned, 0);
    // The rest of the spawn runs inside SetResult, so no frame is needed before the checks below.
    battle.hpLater.SetResult(&battle.hp);
    ASSERT_TRUE(spawn.IsCompletedSuccessfully());
    EXPECT_EQ(creature.HpBar(), &battle.hp);
    EXPECT_EQ(battle.hp.bound, std::vector<Creature*>{&creature});
    EXPECT_EQ(battle.buff.bound, std::vector<Creature*>{&creature});
    EXPECT_EQ(spawned, 1);
}

TEST_F(CreatureSpawnTest, AnHpBarThatFailsFailsTheSpawnAfterTheBuffBarWasMade) {
    for (const Answer failing : {Answer::Throws, Answer::Fails}) {
        BarBattle battle;
        battle.hpAnswer = failing;
        Spawning made(battle);
        Creature& creature = made.creature;
        auto spawn = creature.Spawn("a");
        // Even when the request throws, Spawn returns normally and carries the error in its task;
        // Result rethrows it.
        ASSERT_TRUE(spawn.IsFaulted());
        EXPECT_THROW(spawn.Result(), std::runtime_error);
        EXPECT_EQ(battle.asked, (std::vector<std::string>{"hp", "buff"}));
        EXPECT_EQ(creature.HpBar(), nullptr);
        // The buff bar that did arrive is kept, although the spawn as a whole failed.
        EXPECT_EQ(creature.BuffBar(), &battle.buff);
        EXPECT_EQ(made.spawned, 0);
    }
}

// The hero's own steps (here its stat override) follow the base spawn: within the call when the
// bars are made at once, only once they came when they are still coming, and never when a bar
// fails, whose failure ends the hero's spawn too.
TEST_F(CreatureSpawnTest, TheHerosOwnStepsRunOnceTheBaseSpawnEndedWell) {
    const struct {
        Answer hp;
        bool doneAtOnce, pending, faulted;
    } cases[] = {
        {Answer::Ready, true, false, false},
        {Answer::Later, false, true, false},
        {Answer::Fails, false, false, true},
        {Answer::Throws, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.hp));
        BarBattle battle;
        battle.hpAnswer = c.hp;
        Player hero;
        hero.Construct(&battle);
        // Adds 5 to the 10 the base spawn gives, so Atk reads 15 once the hero's own steps have
        // run and 10 before that.
        hero.SetStatOverrides({StatOverride{"Atk", 5}});
        hero.Initialize();
        int32_t spawned = 0;
        const Subscription watch = hero.OnSpawn.Subscribe([&](Creature&) { ++spawned; });
        auto spawn = hero.Spawn("h");
        // The stats exist in every case, even while a bar is pending or after one failed; only the
        // override on top of them depends on the bars.
        ASSERT_NE(hero.GetStats(), nullptr);
        EXPECT_FLOAT_EQ(hero.GetStats()->GetValue("Atk"), c.doneAtOnce ? 15.0f : 10.0f);
        EXPECT_EQ(spawn.IsCompletedSuccessfully(), c.doneAtOnce);
        EXPECT_EQ(spawn.IsFaulted(), c.faulted);
        EXPECT_EQ(spawned, c.doneAtOnce ? 1 : 0);
        if (c.faulted) {
            EXPECT_THROW(spawn.Result(), std::runtime_error);
        }
        // Only the Later case has a bar left to deliver; the others are settled by now.
        if (!c.pending) continue;
        EXPECT_FALSE(spawn.IsCompleted());
        battle.hpLater.SetResult(&battle.hp);
        ASSERT_TRUE(spawn.IsCompletedSuccessfully());
        EXPECT_FLOAT_EQ(hero.GetStats()->GetValue("Atk"), 15.0f);
        EXPECT_EQ(spawned, 1);
    }
}

}  // namespace
}  // namespace cb::domain
