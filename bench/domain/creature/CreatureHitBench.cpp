// One hit resolution (ApplyDamage: rolls, card and relic multipliers, the attack formula,
// TakeDamage: mitigation, shield, HP, events) between two creatures that hold three buffs
// each, a million hits per iteration; beside the bare arithmetic of the same hit. Heap
// allocations are counted (bench/support/CountingAllocator.h): the hit path must make none.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "core/helpers/IRandomSource.h"
#include "domain/creature/Creature.h"
#include "domain/creature/CreatureDamageCalculator.h"
#include "domain/creature/CreatureHitChecker.h"
#include "domain/creature/DamageMath.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/StatCatalog.h"
#include "tests/fixtures/NullBattleContext.h"

namespace {

using namespace cb::domain;

constexpr int kHits = 1'000'000;

// A buff list of three held buffs, looked up by code like the real one.
class ThreeBuffs final : public ICreatureBuffList {
public:
    explicit ThreeBuffs(std::vector<std::string> codes, float weaken) : codes_(std::move(codes)), weaken_(weaken) {}
    void Initialize(Creature& owner, IBattleContext*) override {
        // The real list listens to both hit events.
        apply_ = owner.OnApplyDamage.Subscribe([this](Creature&, Creature&, float value) { applied_ += value; });
        take_ = owner.OnTakeDamage.Subscribe([this](Creature&, Creature*, int32_t damage, bool) { taken_ += damage; });
    }
    bool HoldsCode(std::string_view code) const override {
        for (const auto& held : codes_)
            if (held == code) return true;
        return false;
    }
    Buff* GetBuff(std::string_view) const override { return nullptr; }
    int32_t GetStack(std::string_view code) const override { return IsApply(code) ? 1 : 0; }
    float HeldWeakenPercent() const override { return IsApply("Weaken") ? weaken_ : 0.0f; }
    void ClearAllForRestore() override {}

private:
    std::vector<std::string> codes_;
    float weaken_;
    cb::Subscription apply_, take_;
    double applied_ = 0;
    int64_t taken_ = 0;
};

// A fixed-step source: the rolls alternate without a random engine's cost dominating.
class StepRolls final : public cb::core::IRandomSource {
public:
    double NextDouble() override {
        value_ += 0.618033988749895;
        if (value_ >= 1.0) value_ -= 1.0;
        return value_;
    }

private:
    double value_ = 0;
};

class QuietBattle final : public cb::domain::test::NullBattleContext {};

std::shared_ptr<const StatCatalog::List> BenchStats() {
    const char* codes[] = {"Hp", "Atk", "Power", "CriPercent", "CriDamage", "Shield", "Evas", "HitRatio", "ReducedDamage",
                           "IncreasedDamage", "ReducedShield", "AtkPercent", "Final_Atk", "DealtDamage", "HpPercent", "Final_Hp"};
    auto list = std::make_shared<StatCatalog::List>();
    int32_t id = 1;
    for (const char* code : codes) {
        cb::tables::StatRow row;
        row.Id = id++;
        row.CodeName = code;
        row.DefaultValue = std::string(code) == "HitRatio" ? 95.0f : 0.0f;
        list->push_back(std::make_shared<const StatDef>(row));
    }
    return list;
}

struct Duel {
    QuietBattle battle;
    StepRolls rolls;
    std::unique_ptr<Creature> attacker;
    std::unique_ptr<Creature> target;

    Duel() {
        StatCatalog::BindList(BenchStats());
        battle.battleRandom.Inject(BattleRoll::Hit, &rolls);
        attacker = Make({"Weaken", "Strength", "Regeneration"});
        target = Make({"Vulnerable", "Thorns", "Barrier"});
        Stats& a = *attacker->GetStats();
        a.SetDefaultValue("Atk", 40);
        a.SetBonusValue("Atk", "Strength", 5);
        a.SetDefaultValue("AtkPercent", 10);
        a.SetDefaultValue("Power", 20);
        a.SetDefaultValue("CriPercent", 25);
        a.SetDefaultValue("CriDamage", 50);
        Stats& t = *target->GetStats();
        t.SetDefaultValue("Hp", 1e6f);
        t.SetBonusValue("IncreasedDamage", "Vulnerable", 25);
        t.SetDefaultValue("ReducedDamage", 10);
        t.SetDefaultValue("Evas", 5);
        target->SetCurrentHp(1e6f);
    }
    ~Duel() {
        StatCatalog::Bind({});
    }
    std::unique_ptr<Creature> Make(std::vector<std::string> codes) {
        auto creature = std::make_unique<Creature>(std::make_unique<ThreeBuffs>(std::move(codes), 30.0f));
        creature->Construct(&battle);
        creature->Initialize();
        (void)creature->Spawn("bench");
        return creature;
    }
    void Hits(int count) {
        for (int i = 0; i < count; ++i) {
            attacker->ApplyDamage(target.get(), 150);
            // Every so often the target is topped up and given some shield, so every hit lands
            // on a living creature and the shield path runs too.
            if ((i & 1023) == 0) {
                target->SetCurrentHp(1e6f);
                target->GetStats()->SetDefaultValue("Shield", 200);
            }
        }
    }
};

void BM_HitResolution(benchmark::State& state) {
    Duel duel;
    duel.Hits(1000);  // warm up
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = cb::bench::Allocations();
        duel.Hits(kHits);
        allocations += cb::bench::Allocations() - before;
    }
    const double hits = static_cast<double>(kHits) * static_cast<double>(state.iterations());
    state.counters["s_per_hit"] = benchmark::Counter(hits, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_hit"] = static_cast<double>(allocations) / hits;
    benchmark::DoNotOptimize(duel.target->CurrentHp());
}
BENCHMARK(BM_HitResolution)->Unit(benchmark::kMillisecond);

// The same hit as bare arithmetic over figures read once: the floor the resolution is read against.
void BM_Baseline_ArithmeticOnly(benchmark::State& state) {
    Duel duel;
    const AttackerStats a = CreatureDamageCalculator::ReadAttacker(*duel.attacker);
    const TargetStats t = CreatureDamageCalculator::ReadTarget(*duel.target);
    for (auto _ : state) {
        int64_t sum = 0;
        for (int i = 0; i < kHits; ++i) {
            float value = 150.0f + static_cast<float>(i & 7);
            benchmark::DoNotOptimize(value);
            sum += DamageMath::Take(t, DamageMath::Attack(a, value));
        }
        benchmark::DoNotOptimize(sum);
    }
    const double hits = static_cast<double>(kHits) * static_cast<double>(state.iterations());
    state.counters["s_per_hit"] = benchmark::Counter(hits, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Baseline_ArithmeticOnly)->Unit(benchmark::kMillisecond);

}  // namespace
