// 1,000 enemies of one kind walking their move graph for 100 turns (a pick and an advance per
// enemy and turn), through a condition, a loop and a random router with cooldown and repeat
// rules; beside the same number of picks from a plain list of actions (the baseline). The
// counter s_per_pick is the time of one pick with its advance (printed in ns).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/helpers/IRandomSource.h"
#include "domain/creature/Enemy.h"
#include "domain/creature/IBattleContext.h"
#include "domain/graph/enemy/EnemyGraphRegistration.h"
#include "domain/graph/enemy/EnemyLookup.h"
#include "domain/graph/enemy/RandomNode.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tests/fixtures/NullBattleContext.h"

namespace {

using namespace cb::domain;

constexpr int kEnemies = 1000;
constexpr int kTurns = 100;

const char* kGraph = R"({"graph": "EnemyGraph", "name": "Bench", "start": "hurt", "nodes": [
  {"id": "hurt", "$type": "IfHpPercentNode", "Threshold": 50, "out": ["guard", "loop"]},
  {"id": "guard", "$type": "ShieldNode", "Value": 10, "out": ["hurt"]},
  {"id": "loop", "$type": "LoopNode", "Times": 2, "out": ["pick", "slam"]},
  {"id": "pick", "$type": "RandomNode", "Slots": [{"Weight": 3}, {"Weight": 1, "Cooldown": 3}, {"Weight": 1, "Repeat": "CannotRepeat"}],
   "out": ["bite", "screech", "combo"]},
  {"id": "bite", "$type": "AttackNode", "out": ["hurt"]},
  {"id": "screech", "$type": "DebuffNode", "Buff": "Weaken", "out": ["hurt"]},
  {"id": "combo", "$type": "ComboNode", "out": ["hurt", "bite", "slam"]},
  {"id": "slam", "$type": "AttackNode", "Damage": "Strong", "out": ["hurt"]}]})";

class StepRandom final : public cb::core::IRandomSource {
public:
    double NextDouble() override {
        value_ += 0.618033988749895;
        if (value_ >= 1.0) value_ -= 1.0;
        return value_;
    }

private:
    double value_ = 0;
};

class Room final : public cb::domain::test::NullBattleContext {};

void BM_EnemyWalk(benchmark::State& state) {
    cb::tables::BehaviorTypeRegistry registry;
    RegisterEnemyGraphNodes(registry);
    std::vector<std::string> errors;
    auto definition = EnemyLookup::FromDocument(kGraph, "Bench", registry, errors);
    if (!definition) {
        state.SkipWithError("the graph did not load");
        return;
    }
    StepRandom random;
    Room room;
    room.battleRandom.Inject(BattleRoll::EnemyRoute, &random);
    std::vector<std::unique_ptr<Enemy>> enemies;
    for (int i = 0; i < kEnemies; ++i) {
        enemies.push_back(std::make_unique<Enemy>());
        enemies.back()->Construct(&room);
    }
    size_t picked = 0;
    for (auto _ : state) {
        for (auto& enemy : enemies) enemy->MoveState().Clear();
        for (int turn = 0; turn < kTurns; ++turn)
            for (auto& enemy : enemies) {
                const MoveContext context{enemy.get(), &room, &enemy->MoveState()};
                picked += definition->Root->Pick(context) != nullptr;
                definition->Root->Advance(context);
            }
    }
    benchmark::DoNotOptimize(picked);
    const double picks = static_cast<double>(kEnemies) * kTurns * static_cast<double>(state.iterations());
    state.counters["s_per_pick"] = benchmark::Counter(picks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EnemyWalk)->Unit(benchmark::kMillisecond);

// The same number of picks from a fixed list per enemy: the cost of the walk's bookkeeping alone.
void BM_Baseline_FixedList(benchmark::State& state) {
    std::vector<int> actions{1, 2, 3, 4, 5};
    std::vector<size_t> cursors(kEnemies, 0);
    size_t picked = 0;
    for (auto _ : state) {
        for (int turn = 0; turn < kTurns; ++turn)
            for (auto& cursor : cursors) {
                picked += static_cast<size_t>(actions[cursor]);
                cursor = (cursor + 1) % actions.size();
            }
        benchmark::DoNotOptimize(picked);
    }
    const double picks = static_cast<double>(kEnemies) * kTurns * static_cast<double>(state.iterations());
    state.counters["s_per_pick"] = benchmark::Counter(picks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Baseline_FixedList)->Unit(benchmark::kMillisecond);

}  // namespace
