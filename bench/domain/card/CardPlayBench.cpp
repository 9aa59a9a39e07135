// One play of a card with three behaviours (damage and a shield on the chosen enemy, the card's
// one target, and a draw) through a queue double that runs each job as it is pushed: OnExecute,
// then the three jobs against real creatures. The enemy's HP and shield are put back each
// iteration, so no play's hit lands on the shield of the play before.
// Baseline: the same three effects called directly (no card, no queue), what any play must do.
// Allocations are counted by replacing the global operator new (bench/support/CountingAllocator.h).
// The two arms measured in separate benchmarks land on separately allocated tables and run
// minutes apart, so one process's ratio can be off by half from the next one's; the paired
// benchmark plays both on one table in alternating batches, and its ratio is the figure to read.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "domain/card/Card.h"
#include "domain/card/CardBehaviorRegistration.h"
#include "domain/context/IBattleQueue.h"
#include "domain/context/IHandZone.h"
#include "domain/context/IHands.h"
#include "tests/fixtures/CreatureFixture.h"

namespace {

using namespace cb::domain;

constexpr int64_t kPlays = 1'000'000;
// Every play leaves the card an execution record that ends with its turn or its battle; a card
// never holds a million of them, so the records end (untimed) after this many plays.
constexpr int64_t kPlaysPerBattle = 2'000;

// Runs each job when it is pushed: the play's whole cost is measured, nothing piles up.
class RunningQueue final : public IBattleQueue {
public:
    int32_t TurnCount() const override { return 1; }
    bool IsPlayerTurn() const override { return true; }
    bool IsManualAllyTurn() const override { return false; }
    bool IsEnemyTurn() const override { return false; }
    void PushExecute(Job job) override {
        auto task = job({});
        if (!task.IsCompletedSuccessfully()) std::abort();
    }
};

class CountingHand final : public IHands, public IHandZone {
public:
    IHandZone* HandsSort() override { return this; }
    IManaZone* HandsMana() override { return nullptr; }
    ICemeteryZone* HandsCemetery() override { return nullptr; }
    IDeckZone* HandsDeck() override { return nullptr; }
    const std::vector<Card*>& CurrentTurnUseCards() const override { return none_; }
    const std::vector<Card*>& PreviousTurnUseCards() const override { return none_; }
    void FillUseCardsOf(const Creature*, bool, std::vector<Card*>&) const override {}
    int32_t UseCountOf(const Creature*) const override { return 0; }
    int32_t TurnZeroCostUseCount() const override { return 0; }
    cb::platform::async::Task<void> InsertCardsAsync(std::vector<Card*>, CardInsertTarget, CardInsertSource, CemeteryReason, bool,
                                           cb::platform::async::CancellationToken) override {
        return cb::platform::async::Task<void>::CompletedTask();
    }
    const std::vector<IHandCard*>& HandCards() const override { return cards_; }
    void Draw(int32_t count, DrawOrigin) override { drawn += count; }
    int32_t BattleAbilityDrawCount() const override { return 0; }
    cb::platform::async::Task<IHandCard*> AddHand(Card*, bool) override { return cb::platform::async::Task<IHandCard*>::FromResult(nullptr); }
    void RemoveHand(IHandCard*) override {}
    void RemoveHandVanish(IHandCard*) override {}
    int64_t drawn = 0;

private:
    std::vector<Card*> none_;
    std::vector<IHandCard*> cards_;
};

class BenchBattle final : public test::RecordingBattle {
public:
    Creature* Caster() const override { return hero; }
    IHands* UICardHands() const override { return hand; }
    IBattleQueue* BattleHandler() const override { return queue; }
    IHands* hand = nullptr;
    IBattleQueue* queue = nullptr;
};

struct Table {
    Table() {
        RegisterCardBehaviors(registry);
        battle.withLog = false;
        battle.withFloating = false;
        battle.withSounds = false;
        battle.hand = &hand;
        battle.queue = &queue;
        hero = test::MakeCreature("hero", &battle, nullptr, std::make_unique<CreatureBuffHandler>());
        foe = test::MakeCreature("foe", &battle, nullptr, std::make_unique<CreatureBuffHandler>());
        battle.hero = hero.get();
        cb::tables::Card_AbilityRow ability{};
        ability.CardCode = "Bench";
        ability.TargetType = cb::tables::CardTargetType::OneTarget;
        ability.Cost = 1;
        ability.ExecuteBehaviors =
            R"([{"$type":"CardBhApplyDamage","damageValue":60},{"$type":"CardBhShield","count":{"count":5}},)"
            R"({"$type":"CardBgDraw","count":{"count":1}}])";
        cb::tables::CardRow row{};
        row.CardCode = "Bench";
        std::vector<cb::tables::Card_AbilityRow> rows{ability};
        card = std::make_unique<Card>(row, CardAbility::Select("Bench", rows), TextResolver{}, &registry);
        targets = {foe.get()};
    }
    void Reset() {
        foe->SetCurrentHp(foe->MaxHp());
        foe->ShieldHandler().ClearShield();
    }

    test::CombatBindings bindings;
    cb::tables::BehaviorTypeRegistry registry;
    RunningQueue queue;
    CountingHand hand;
    BenchBattle battle;
    std::unique_ptr<Creature> hero, foe;
    std::unique_ptr<Card> card;
    std::vector<Creature*> targets;
};

void PlayQueued(Table& table) {
    table.card->OnExecute(table.targets, &table.battle);
    table.Reset();
}

void PlayDirect(Table& table) {
    table.hero->ApplyDamage(table.foe.get(), 60.0f, table.card.get(), false, DamageKind::Normal);
    table.foe->ShieldHandler().AddShield(5.0f, table.hero.get(), false);
    table.hand.Draw(1, DrawOrigin::Ability);
    table.Reset();
}

template <class Play>
std::chrono::steady_clock::duration TimeBatch(Table& table, int64_t plays, Play play) {
    const auto start = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < plays; ++i) play(table);
    return std::chrono::steady_clock::now() - start;
}

// Both arms on one table, batch after batch, so that both see the same machine: the time of the
// queued arm is the benchmark's, and `queued_over_direct` divides it by the direct arm's.
void BM_QueuedOverDirectPaired(benchmark::State& state) {
    Table table;
    std::chrono::steady_clock::duration queued{}, direct{};
    for (auto _ : state) {
        const auto q = TimeBatch(table, kPlaysPerBattle, PlayQueued);
        direct += TimeBatch(table, kPlaysPerBattle, PlayDirect);
        queued += q;
        table.card->OnBattleEnd(&table.battle);  // untimed, as above
        state.SetIterationTime(std::chrono::duration<double>(q).count() / kPlaysPerBattle);
    }
    state.counters["queued_over_direct"] =
        std::chrono::duration<double>(queued).count() / std::chrono::duration<double>(direct).count();
    state.counters["direct_ns"] = std::chrono::duration<double, std::nano>(direct).count() /
                                  (static_cast<double>(state.iterations()) * kPlaysPerBattle);
    if (table.hand.drawn != 2 * kPlaysPerBattle * state.iterations()) state.SkipWithError("draws went missing");
}
BENCHMARK(BM_QueuedOverDirectPaired)->Iterations(250)->UseManualTime()->Unit(benchmark::kNanosecond);

void BM_PlayCardThroughQueue(benchmark::State& state) {
    Table table;
    int64_t allocations = 0;
    int64_t played = 0;
    for (auto _ : state) {
        const int64_t before = cb::bench::Allocations();
        table.card->OnExecute(table.targets, &table.battle);
        allocations += cb::bench::Allocations() - before;
        table.Reset();
        if (++played % kPlaysPerBattle == 0) {
            state.PauseTiming();
            table.card->OnBattleEnd(&table.battle);
            state.ResumeTiming();
        }
    }
    state.counters["allocs_per_play"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    if (table.hand.drawn != state.iterations()) state.SkipWithError("draws went missing");
}
BENCHMARK(BM_PlayCardThroughQueue)->Iterations(kPlays)->Unit(benchmark::kNanosecond);

void BM_SameEffectsCalledDirectly(benchmark::State& state) {
    Table table;
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = cb::bench::Allocations();
        table.hero->ApplyDamage(table.foe.get(), 60.0f, table.card.get(), false, DamageKind::Normal);
        table.foe->ShieldHandler().AddShield(5.0f, table.hero.get(), false);
        table.hand.Draw(1, DrawOrigin::Ability);
        allocations += cb::bench::Allocations() - before;
        table.Reset();
    }
    state.counters["allocs_per_play"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SameEffectsCalledDirectly)->Iterations(kPlays)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
