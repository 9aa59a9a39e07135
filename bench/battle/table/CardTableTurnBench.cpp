// One player turn at the card table: a 10-card deck, five cards drawn (the draw pile runs dry
// every other turn, so the discard pile is shuffled back in), three cards played through the
// battle facade's job queue, the rest discarded at the turn's end. Items processed = turns.
// Baseline: the same card moves on plain lists (pop five, three and two onto the discard pile,
// shuffle it back when the pile is empty): what any table must do, without rules or events.
// Allocations are counted by replacing the global operator new (bench/support/CountingAllocator.h).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

#include "battle/queue/GameBattleHandler.h"
#include "battle/table/HandCard.h"
#include "battle/table/UICardHands.h"
#include "bench/support/CountingAllocator.h"
#include "domain/card/Card.h"
#include "domain/card/CardAbility.h"
#include "domain/card/CardBehaviorRegistration.h"
#include "domain/context/IBattleQueue.h"
#include "domain/creature/IRelicHooks.h"
#include "domain/creature/Stats.h"
#include "tests/fixtures/CreatureFixture.h"

namespace {

using namespace cb::domain;
using cb::battle::CardTableBalance;
using cb::battle::CardTableServices;
using cb::battle::HeadlessCardTablePrompt;
using cb::battle::UICardHands;

constexpr int64_t kTurns = 200'000;

class SeededSource final : public cb::core::IRandomSource {
public:
    double NextDouble() override { return std::uniform_real_distribution<double>(0.0, 1.0)(engine); }
    std::mt19937_64 engine{5};
};

class BenchRun final : public IRunData {
public:
    std::span<IRelicHooks* const> Relics() const override { return {}; }
    std::vector<Card*> Cards() const override { return deck; }
    std::vector<Card*> deck;
};

class BenchBattle final : public test::RecordingBattle {
public:
    IHands* UICardHands() const override { return hands; }
    IBattleQueue* BattleHandler() const override { return queue; }
    IHands* hands = nullptr;
    IBattleQueue* queue = nullptr;
};

struct Table {
    // execute: the cards' execute behaviours ("[]": none, so the card domain queues nothing).
    explicit Table(const char* execute = "[]") {
        battle.withLog = false;
        battle.withFloating = false;
        battle.queue = &queue;
        completed = queue.OnExecuteComplete.Subscribe([this] { ++drains; });
        battle.run = &run;
        hero = test::MakeCreature("hero", &battle, nullptr, std::make_unique<test::FakeBuffList>());
        battle.hero = hero.get();
        hero->GetStats()->handsStat->SetDefaultValue(0);
        hero->GetStats()->manaStat->SetDefaultValue(0);
        for (int32_t i = 0; i < 10; ++i) {
            cb::tables::Card_AbilityRow ability{};
            ability.CardCode = "Bench" + std::to_string(i);
            ability.Cost = 1;
            ability.ExecuteBehaviors = execute;
            cb::tables::CardRow row{};
            row.CardCode = ability.CardCode;
            std::vector<cb::tables::Card_AbilityRow> rows{ability};
            cards.push_back(std::make_unique<Card>(row, CardAbility::Select(ability.CardCode.view(), rows), TextResolver{}, &registry));
            run.deck.push_back(cards.back().get());
        }
        CardTableServices services;
        services.Context = &battle;
        services.Random = &random;
        services.Prompt = &prompt;
        table = std::make_unique<UICardHands>(services);
        battle.hands = table.get();
        table->Initialize(CardTableBalance{3, 5});
        table->Open();
    }
    void Turn() {
        table->RoundStart();
        table->PlayerTurnStart();
        for (int32_t i = 0; i < 3; ++i) table->AutoExecute(*table->Sort().At(0), {});
        table->Sort().RemoveAllHandCards();
    }

    test::CombatBindings bindings;
    cb::tables::BehaviorTypeRegistry registry;
    bool registered = RegisterCardBehaviors(registry);
    SeededSource random;
    HeadlessCardTablePrompt prompt;
    BenchRun run;
    BenchBattle battle;
    cb::battle::GameBattleHandler queue{&battle};
    int64_t drains = 0;
    cb::Subscription completed;
    std::unique_ptr<Creature> hero;
    std::vector<std::unique_ptr<Card>> cards;
    std::unique_ptr<UICardHands> table;
};

void RunTurns(benchmark::State& state, const char* execute) {
    Table table(execute);
    for (int32_t i = 0; i < 4; ++i) table.Turn();  // reach the steady state (lists at capacity)
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = cb::bench::Allocations();
        table.Turn();
        allocations += cb::bench::Allocations() - before;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_turn"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    if (table.table->Cemetery().CardCount() + static_cast<int32_t>(table.table->Deck().Cards().size()) != 10)
        state.SkipWithError("cards went missing");
    if (table.drains == 0 && std::string_view(execute) != "[]") state.SkipWithError("nothing went through the queue");
    if (table.queue.JobCount() != 0) state.SkipWithError("jobs were left in the queue");
}

// What the table itself costs: the played cards queue no behaviours.
void BM_CardTableTurn(benchmark::State& state) { RunTurns(state, "[]"); }
BENCHMARK(BM_CardTableTurn)->Iterations(kTurns)->Unit(benchmark::kNanosecond);

// The same turn with one shield behaviour per card going through the battle queue (the card
// domain's job and its coroutine frame come on top).
void BM_CardTableTurnWithQueuedBehaviour(benchmark::State& state) {
    RunTurns(state, R"([{"$type":"CardBhShield","count":{"count":1}}])");
}
BENCHMARK(BM_CardTableTurnWithQueuedBehaviour)->Iterations(kTurns)->Unit(benchmark::kNanosecond);

void BM_PlainListMoves(benchmark::State& state) {
    std::vector<int> deck(10), hand, discard;
    for (int i = 0; i < 10; ++i) deck[static_cast<size_t>(i)] = i;
    hand.reserve(10);
    discard.reserve(10);
    SeededSource random;
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = cb::bench::Allocations();
        for (int i = 0; i < 5; ++i) {
            if (deck.empty()) {
                deck.swap(discard);
                for (size_t k = deck.size(); k > 1; --k)
                    std::swap(deck[k - 1], deck[static_cast<size_t>(random.NextDouble() * static_cast<double>(k))]);
            }
            hand.push_back(deck.back());
            deck.pop_back();
        }
        for (int v : hand) discard.push_back(v);
        hand.clear();
        benchmark::DoNotOptimize(discard.data());
        allocations += cb::bench::Allocations() - before;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_turn"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlainListMoves)->Iterations(kTurns)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
