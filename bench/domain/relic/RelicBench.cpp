// The two relic paths every card play and every hit of the player pay for, over a run holding 30
// relics: the damage multiplier (each relic with a conditional, counted modifier) and the
// card-use dispatch of a card none of them reacts to. Each reports allocations per call, which
// must be 0; the baseline is the same loop over 30 relics without behaviours.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "domain/buff/BuffBehaviorRegistration.h"
#include "domain/card/Card.h"
#include "domain/card/CardAbility.h"
#include "domain/card/CardBehaviorRegistration.h"
#include "domain/context/IHands.h"
#include "domain/creature/Creature.h"
#include "domain/creature/DamageContext.h"
#include "domain/creature/IBattleContext.h"
#include "domain/relic/RelicBehaviorRegistration.h"
#include "domain/relic/Relics.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tests/fixtures/NullBattleContext.h"

namespace {

using namespace cb;
using namespace cb::domain;

// Hands out one registry shared by the cards and relics below. It has static storage, so the
// address passed to their constructors stays valid for as long as any of them lives.
const tables::BehaviorTypeRegistry& Registry() {
    static tables::BehaviorTypeRegistry registry;
    // The initialiser of this static runs the three registrations once, on the first call; later
    // calls skip straight to the return. The registry is declared above it because the lambda
    // writes into it.
    static const bool ready = [] {
        RegisterBuffBehaviors(registry);
        RegisterCardBehaviors(registry);
        return RegisterRelicBehaviors(registry);
    }();
    (void)ready;
    return registry;
}

// A hand with no zones behind it: the zone getters give null and the use counts are 0, so the list
// of plays is the only thing a benchmark can vary.
class BenchHands final : public IHands {
public:
    std::vector<Card*> plays;
    IHandZone* HandsSort() override { return nullptr; }
    IManaZone* HandsMana() override { return nullptr; }
    ICemeteryZone* HandsCemetery() override { return nullptr; }
    IDeckZone* HandsDeck() override { return nullptr; }
    // This turn and the previous one share the same list, so a card put into plays shows up in
    // both.
    const std::vector<Card*>& CurrentTurnUseCards() const override { return plays; }
    const std::vector<Card*>& PreviousTurnUseCards() const override { return plays; }
    void FillUseCardsOf(const Creature*, bool, std::vector<Card*>&) const override {}
    int32_t UseCountOf(const Creature*) const override { return 0; }
    int32_t TurnZeroCostUseCount() const override { return 0; }
    // Drops the cards and returns a finished task, so an awaiting caller has nothing to wait for.
    platform::async::Task<void> InsertCardsAsync(std::vector<Card*>, CardInsertTarget, CardInsertSource, CemeteryReason, bool,
                                       platform::async::CancellationToken) override {
        return platform::async::Task<void>::CompletedTask();
    }
};

class BenchBattle final : public cb::domain::test::NullBattleContext {
public:
    BenchHands hands;
    // The override is const but has to return a mutable pointer, hence the cast; the battle keeps
    // ownership of the hands.
    IHands* UICardHands() const override { return const_cast<BenchHands*>(&hands); }
};

// The card row and its single ability row carry the same code, since the ability is selected from
// the rows by that code.
std::unique_ptr<Card> MakeCard(const std::string& code) {
    tables::Card_AbilityRow ability{};
    ability.Id = 1;
    ability.CardCode = code;
    ability.Cost = 1;
    tables::CardRow row{};
    row.Id = 1;
    row.CardCode = code;
    std::vector<tables::Card_AbilityRow> rows{ability};
    return std::make_unique<Card>(row, CardAbility::Select(code, rows), TextResolver{}, &Registry());
}

std::vector<std::unique_ptr<Relics>> MakeRelics(bool withBehaviours) {
    std::vector<std::unique_ptr<Relics>> relics;
    for (int i = 0; i < 30; ++i) {
        tables::RelicsRow row{};
        row.Id = 1000 + i;
        row.CodeName = "Bench" + std::to_string(i);
        if (withBehaviours) {
            // The first modifier counts uses of Strike this turn, which is why Multiplier() fills
            // the hands with Strike; the second hangs on a card type condition.
            row.DamageModifierBehaviors =
                R"([{"multiplier":5,"count":{"type":"CardUseCountInTurn","cardUseCountInTurn":"Strike"},"unit":1,"maxMultiplier":40},)"
                R"({"multiplier":10,"conditions":[{"$type":"BhCdCardType","type":"Attack"}]}])";
            // The relic's index is spliced into the card name, so relic 7 names Guard7 and Hex.
            // The card played is Strike, which leaves both behaviours of each relic without a
            // match.
            row.CardUseBehaviors = R"([{"$type":"RelicsBhCardUsePlayerBuff","card":"Guard)" + std::to_string(i) +
                                   R"(","buff":"Strength","count":1},{"$type":"RelicsBhCardUseBuff","card":"Hex","buff":"Weaken"}])";
        }
        // The modifiers are asked for once here and the result dropped, so work done only on a
        // first request falls before the allocation count starts.
        relics.push_back(std::make_unique<Relics>(row, TextResolver{}, &Registry()));
        (void)relics.back()->DamageModifiers();
    }
    return relics;
}

void Multiplier(benchmark::State& state, bool withBehaviours) {
    auto relics = MakeRelics(withBehaviours);
    BenchBattle battle;
    auto strike = MakeCard("Strike");
    // Three entries pointing to the one card; the list does not own it.
    battle.hands.plays.assign(3, strike.get());
    Creature attacker;
    Creature target;
    const DamageContext dc{&attacker, &target, strike.get(), &battle, 100};
    // Read after the setup, so building the relics, the battle and the card is not counted.
    const int64_t before = bench::Allocations();
    for (auto _ : state) {
        float product = 1.0f;
        for (const auto& relic : relics) product *= relic->GetDamageMultiplier(dc);
        benchmark::DoNotOptimize(product);
    }
    // A call here is one pass over all 30 relics: one allocation in each relic would show as 30.
    // The lower bound of 1 keeps the division away from zero.
    state.counters["allocations/call"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

// Unlike Multiplier(), this leaves the list of plays empty and passes the card straight to each
// relic.
void CardUse(benchmark::State& state, bool withBehaviours) {
    auto relics = MakeRelics(withBehaviours);
    BenchBattle battle;
    auto strike = MakeCard("Strike");
    const int64_t before = bench::Allocations();
    for (auto _ : state) {
        for (const auto& relic : relics) {
            // The task is only asked whether it has completed, never awaited, and is destroyed
            // before the next relic's turn, so its own allocations fall inside the count.
            auto task = relic->ExecuteCardUsed(strike.get(), &battle);
            benchmark::DoNotOptimize(task.IsCompleted());
        }
    }
    state.counters["allocations/call"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

// BENCHMARK takes a function of the state alone, so these wrappers fix the flag that tells
// measured run from baseline.
void BM_DamageMultiplier30Relics(benchmark::State& state) { Multiplier(state, true); }
void BM_DamageMultiplier30RelicsBaseline(benchmark::State& state) { Multiplier(state, false); }
void BM_CardUseDispatch30Relics(benchmark::State& state) { CardUse(state, true); }
void BM_CardUseDispatch30RelicsBaseline(benchmark::State& state) { CardUse(state, false); }

BENCHMARK(BM_DamageMultiplier30RelicsBaseline);
BENCHMARK(BM_DamageMultiplier30Relics);
BENCHMARK(BM_CardUseDispatch30RelicsBaseline);
BENCHMARK(BM_CardUseDispatch30Relics);

}  // namespace
