// Rounds of one headless battle through the real loop, its nine handlers, the card table and
// the battle log: the hero and two buddies (the second after the first's 0.7 s pause, on the
// virtual clock) against three enemies that each act once a round; a scripted player ends every
// turn at once, so what is measured is the loop's own work per round (twelve events through nine
// handlers, the hand dealt and discarded, intents, the enemy phase, the job-queue waits).
// Items processed = rounds. Baseline: the same twelve events dispatched on a bus with nine
// handlers that do nothing, without a loop (the cost of the dispatch alone). Allocations per
// round are counted by replacing the global operator new (bench/support/CountingAllocator.h),
// after a warm-up of 50 rounds.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/loop/BattleEventBus.h"
#include "bench/support/CountingAllocator.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/creature/Enemy.h"
#include "domain/creature/HeadlessCreatureView.h"
#include "domain/creature/IEnemyAction.h"
#include "domain/creature/IMovePicker.h"
#include "domain/creature/MoveRuntimeState.h"
#include "domain/creature/Player.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "managers/behaviors/GameBehaviors.h"
#include "managers/observer/ObserverManager.h"
#include "managers/time/TimeManager.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "run/context/HeadlessBattleContext.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/schema/SpecTables.h"
#include "tests/fixtures/CreatureFixture.h"

namespace {

using namespace cb;

// An enemy move that does nothing but be performed.
class Wait final : public domain::IEnemyAction {
public:
    void PerformProphesy(domain::Creature&, domain::IBattleContext*) override {}
    void PerformRemoveProphesy(domain::Creature&, domain::BattleSidesFacet*) override {}
    platform::async::Task<void> PerformExecuteAsync(domain::Creature&, domain::IBattleContext*, platform::async::CancellationToken) override {
        // One Wait object serves the three enemies, so this is their combined total;
        // BM_ScriptedBattle checks it against the rounds played.
        ++performed;
        // Already complete, so the move itself adds no waiting to the enemy phase.
        return platform::async::Task<void>::CompletedTask();
    }
    void AppendBehaviors(std::vector<domain::IEnemyAction*>& out) override { out.push_back(this); }
    core::IconSpritePtr GetIcon(domain::IBattleContext*) const override { return nullptr; }
    std::string GetDisplayScript(domain::Creature&, domain::IBattleContext*) const override { return {}; }
    std::string DisplayName(domain::IBattleContext*) const override { return "wait"; }
    std::string Description(domain::IBattleContext*) const override { return {}; }
    int64_t performed = 0;
};

// Gives the same action whatever the context, and keeps no position in a move sequence, so Advance
// has nothing to do.
class Always final : public domain::IMovePicker {
public:
    explicit Always(domain::IEnemyAction& action) : action_(action) {}
    domain::IEnemyAction* Pick(const domain::MoveContext&) override { return &action_; }
    void Advance(const domain::MoveContext&) override {}
    // Having no state of its own per enemy, it returns itself instead of a copy. The picker stays
    // owned by Battle, and the pointer must not be deleted.
    domain::IMovePicker* CloneForInstance() override { return this; }

private:
    domain::IEnemyAction& action_;
};

// Two buddies in formation after the hero; their turns begin and end without hands.
class TwoBuddies final : public battle::IAllyRoster {
public:
    void ResetForBattle() override {}
    // The order never changes, so every round has the same sequence of turns: the player, Ann,
    // then Bo.
    const domain::AllyRoundOrder::Order& LatchAllyOrder() override { return order; }
    std::string GetDisplayName(std::string_view code) const override { return std::string(code); }
    platform::async::Task<void> StagePlayerFront(platform::async::CancellationToken) override { return platform::async::Task<void>::CompletedTask(); }
    platform::async::Task<void> StageNextRoundFirstActor(platform::async::CancellationToken) override { return platform::async::Task<void>::CompletedTask(); }
    platform::async::Task<void> BeginBuddyTurn(std::string, platform::async::CancellationToken) override { return platform::async::Task<void>::CompletedTask(); }
    void ReleaseActiveTurn() override {}
    void ExpireRoundBonusMana() override {}
    // Nothing in Battle fills this list, so the buddies take turns in the order without having
    // creatures on the field.
    const std::vector<domain::Creature*>& Residents() const override { return residents; }
    domain::AllyRoundOrder::Order order{domain::AllyActor::Player(), domain::AllyActor::OfBuddy("Ann"), domain::AllyActor::OfBuddy("Bo")};
    std::vector<domain::Creature*> residents;
};

// Stands in for a player. It ends the turn from inside the turn-start call, whoever's turn it is,
// so no card is played and no decision is timed.
class EndAtOnce final : public battle::IAutoPlayDriver {
public:
    explicit EndAtOnce(battle::GameBattleHandler& facade) : facade_(facade) {}
    void OnActorTurnStart() override { facade_.EndPlayerTurn(); }
    void Stop() override {}

private:
    battle::GameBattleHandler& facade_;
};

// A battle that is already under way when the constructor returns. Rounds moves it forward by
// driving the virtual clock, and the destructor brings it to an end. It must stay in place,
// because the context, the subscription and the enemies hold pointers into it.
struct Battle {
    Battle() : action(), picker(action) {
        (void)managers::GameBehaviors::Register(tables::BehaviorTypeRegistry::Shared());
        tables::SpecRowSet rows;
        tables::CardRow card{};
        card.Id = 1;
        card.CardCode = "Idle";
        tables::Card_AbilityRow ability{};
        ability.Id = 1;
        ability.CardCode = "Idle";
        // An empty behaviour list: the card exists to be dealt and discarded, and has no effect of
        // its own.
        ability.ExecuteBehaviors = "[]";
        rows.Card = {card};
        rows.Card_Ability = {ability};
        lookup.Build(tables::SpecTables::Build(std::move(rows)));
        run::HeadlessBattleServices services;
        services.Time = &time;
        services.Observer = &hub;
        services.Lookup = &lookup;
        services.Seed = 42;
        // 1 << 30 is 1,073,741,824 rounds, far more than a run gets through, so the limit does not
        // end the battle during timing.
        services.RoundLimit = 1 << 30;
        context = std::make_unique<run::HeadlessBattleContext>(std::move(services));
        // The hero is constructed with the context, given its view, initialised and spawned before
        // the context and the run data receive it.
        hero.Construct(context.get());
        hero.SetView(heroView.View());
        hero.Initialize();
        (void)hero.Spawn("");
        context->SetPlayer(&hero);
        context->InitializeRunData(&hero, true);
        // Ten copies of one card make up the deck. The lookup result is dereferenced unchecked, so
        // the "Idle" rows have to be built first.
        for (int i = 0; i < 10; ++i) context->GameUserData()->AddCard(*lookup.CardObject("Idle"), false);
        // The context gets a raw pointer while the vector keeps ownership. Each enemy is its own
        // heap object, so the pointer stays valid when the vector grows. The count of 3 is
        // repeated in the check at the end of BM_ScriptedBattle.
        for (int i = 0; i < 3; ++i) {
            auto enemy = std::make_unique<domain::Enemy>();
            enemy->Construct(context.get());
            enemy->Initialize();
            (void)enemy->Spawn("Enemy");
            // The three enemies share one picker, and through it one action and one counter.
            enemy->SetRootSelector(&picker);
            context->AddEnemy(enemy.get());
            enemies.push_back(std::move(enemy));
        }
        // Made after the context because it needs its battle handler, and installed along with the
        // roster before the battle starts, so the very first turn already finds them.
        driver = std::make_unique<EndAtOnce>(*context->BattleHandler());
        context->SetAllyRoster(&roster);
        context->SetAutoPlay(driver.get());
        // Feeds the counter that Rounds waits on. The callback captures this object, and the
        // subscription is a later member than the context, so it is released first.
        roundEnd = context->BattleHandler()->OnTurnEnd.Subscribe([this] { ++rounds; });
        context->CardTable().Open();
        // Started last, once deck, enemies, roster and driver are in place. The task is kept in a
        // member so that it lives until the destructor has ended the battle.
        running = context->RunBattleAsync();
    }
    // Declares defeat and then lets the clock run dry, so the battle can wind up while its
    // creatures, roster and driver still exist. The order matters: without the defeat, turns that
    // end themselves would keep giving the clock new rounds to play.
    ~Battle() {
        context->BattleHandler()->NotifyDefeat();
        clock.RunUntilIdle();
    }
    // The target is relative to the rounds already played: at 50, a count of 1 waits for 51. It
    // compares with >=, so running past the target also counts as reaching it. False means the
    // clock gave up before the target.
    bool Rounds(int64_t count) {
        const int64_t target = rounds + count;
        return clock.RunUntil([&] { return rounds >= target; }, 1 << 30);
    }

    // Declared first, so it is built before the other members and destroyed after them.
    domain::test::CombatBindings bindings;
    platform::loop::FrameLoop frames{60};
    platform::loop::VirtualClock clock{frames};
    managers::TimeManager time{frames};
    managers::ObserverManager hub;
    catalog::SpecLookup lookup;
    // The picker keeps a reference to the action, so the action has to be declared before it.
    Wait action;
    Always picker;
    TwoBuddies roster;
    domain::HeadlessCreatureView heroView;
    // The hero outlives the context, while the enemies and the driver below are destroyed before
    // it. That is why the destructor has to finish the battle before any member goes.
    domain::Player hero{std::make_unique<domain::CreatureBuffHandler>()};
    std::unique_ptr<run::HeadlessBattleContext> context;
    std::vector<std::unique_ptr<domain::Enemy>> enemies;
    std::unique_ptr<EndAtOnce> driver;
    Subscription roundEnd;
    int64_t rounds = 0;
    platform::async::Task<void> running;
};

// Each iteration plays one more round of the same battle, so the cost of building it and of the 50
// warm-up rounds stays out of the time and the allocation count.
void BM_ScriptedBattle(benchmark::State& state) {
    Battle battle;
    if (!battle.Rounds(50)) {
        state.SkipWithError("the battle did not reach its rounds");
        return;
    }
    const int64_t before = bench::Allocations();
    const int64_t roundsBefore = battle.rounds;
    for (auto _ : state)
        if (!battle.Rounds(1)) state.SkipWithError("the battle stopped");
    // Read straight after the loop, before the counters are filled, since adding a counter
    // allocates too.
    const int64_t allocations = bench::Allocations() - before;
    // Counts the rounds that really ended instead of assuming one per iteration; both reported
    // figures use this number.
    const int64_t rounds = battle.rounds - roundsBefore;
    // Both totals run from the start of the battle, warm-up included: 50 warm-up and 100 timed
    // rounds make 150, so at least 450 moves are expected. More is accepted, as a round may be
    // partly played when the clock stops.
    if (battle.action.performed < 3 * battle.rounds) state.SkipWithError("an enemy did not act");
    state.SetItemsProcessed(rounds);
    state.counters["allocs_per_round"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(rounds));
}
BENCHMARK(BM_ScriptedBattle);

// Nine handlers that do nothing, on one bus.
class Nothing final : public battle::IBattleEventHandler {
public:
    platform::async::Task<void> Handle(battle::BattleEvent, const battle::BattleEventCtx&, const platform::async::CancellationToken&) override {
        // Completes at once, leaving just the cost of the bus.
        return platform::async::Task<void>::CompletedTask();
    }
};

void BM_TwelveEventsOnNineIdleHandlers(benchmark::State& state) {
    // Sized in one go, so the addresses collected below stay valid; the bus is declared last and
    // goes before the handlers it was given.
    std::vector<Nothing> nothing(9);
    std::vector<battle::IBattleEventHandler*> handlers;
    for (auto& handler : nothing) handlers.push_back(&handler);
    battle::BattleEventBus bus(handlers);
    using battle::BattleEvent;
    // Mirrors the turn order of the roster above: the player's pair, a pair for each of the two
    // buddies and the enemies' pair, between TurnStart and TurnEnd. If the roster changes, this
    // list has to follow for the comparison to hold.
    const BattleEvent round[] = {BattleEvent::TurnStart,      BattleEvent::PlayerTurnStart, BattleEvent::PlayerTurnEnd,
                                 BattleEvent::BuddyTurnStart, BattleEvent::BuddyTurnEnd,    BattleEvent::BuddyTurnStart,
                                 BattleEvent::BuddyTurnEnd,   BattleEvent::EnemyTurnStart,  BattleEvent::EnemyTurnEnd,
                                 BattleEvent::TurnEnd};
    const int64_t before = bench::Allocations();
    for (auto _ : state)
        for (BattleEvent event : round) {
            // There is no clock here to resume anything, so the dispatch has to complete inside
            // the call, which it can because the handlers return completed tasks. Reading the
            // state keeps the optimiser from discarding the work.
            auto fire = bus.Fire(event, battle::BattleEventCtx::None(), {});
            benchmark::DoNotOptimize(fire.IsCompleted());
        }
    state.SetItemsProcessed(state.iterations());
    // One iteration is one pass over the list, so averaging over iterations gives a figure per
    // round, comparable with the counter of the same name in BM_ScriptedBattle.
    state.counters["allocs_per_round"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TwelveEventsOnNineIdleHandlers);

}  // namespace
