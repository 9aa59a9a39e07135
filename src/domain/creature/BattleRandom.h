#pragma once
// The random sources of one battle: a stream per kind of roll (hits, enemy random nodes, relic
// choices, reward rolls), each seeded from the battle's seed and the kind, so the same battle seed
// gives the same rolls, whatever the other kinds drew and however many battles run at once. The
// battle's context owns it; nothing here is process-wide.
//
// Unseeded, a roll throws UnseededBattleRandom: a battle that forgot its seed, or a roll made
// outside any battle, fails loudly instead of rolling from a source nobody can replay. A test
// can inject a scripted source for one kind.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "core/helpers/SplitMixRandomSource.h"

namespace cb::domain {

class BattleStreamsFacet;
class IBattleContext;

enum class BattleRoll : uint8_t { Hit = 0, EnemyRoute = 1, Relic = 2, Reward = 3 };
inline constexpr size_t BattleRollCount = 4;
std::string_view ToString(BattleRoll roll);

// A roll without a seeded battle.
class UnseededBattleRandom : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class BattleRandom {
public:
    // Unseeded: every roll throws until Seed.
    BattleRandom() = default;
    explicit BattleRandom(uint64_t battleSeed) { Seed(battleSeed); }
    BattleRandom(const BattleRandom&) = delete;
    BattleRandom& operator=(const BattleRandom&) = delete;

    // Starts every kind's stream afresh from the battle's seed (injected sources stay).
    void Seed(uint64_t battleSeed);
    bool IsSeeded() const { return seed_.has_value(); }
    std::optional<uint64_t> BattleSeed() const { return seed_; }
    // The seed of a kind's stream: the battle's seed mixed with the kind.
    static uint64_t StreamSeed(uint64_t battleSeed, BattleRoll roll);

    // The kind's source: the injected one, else the kind's stream. Throws UnseededBattleRandom
    // when there is neither.
    core::IRandomSource& Source(BattleRoll roll);
    // A test's scripted source for one kind (null: the kind's stream again). Not owned.
    void Inject(BattleRoll roll, core::IRandomSource* source) { injected_[Index(roll)] = source; }

    // A uniform number in [0, 1). Every hit rolls three times: the kind's own stream is drawn
    // from directly (its type is known, so no virtual call and no out-of-line lookup); an
    // injected or missing source takes Source's way.
    double Unit(BattleRoll roll) {
        const size_t i = Index(roll);
        if (!injected_[i] && streams_[i]) return streams_[i]->NextDouble();
        return Source(roll).NextDouble();
    }
    // Takes one draw as Unit does, for a caller whose answer cannot depend on it: the kind's own
    // stream moves on without working the number out; an injected source is drawn from.
    void SkipUnit(BattleRoll roll) {
        const size_t i = Index(roll);
        if (!injected_[i] && streams_[i]) {
            streams_[i]->Skip();
            return;
        }
        (void)Source(roll).NextDouble();
    }
    // A uniform integer in [0, count); 0 for a count below 2 (nothing is drawn).
    int32_t Below(BattleRoll roll, int32_t count);
    // A uniform integer in [min, max); min when max is not above min (nothing is drawn).
    int32_t Range(BattleRoll roll, int32_t min, int32_t max);

    // The battle's random of a context; throws UnseededBattleRandom naming the kind without a
    // context (a roll outside any battle).
    static BattleRandom& Of(BattleStreamsFacet* context, BattleRoll roll);
    // Unit, Below and Range of the context's battle random.
    static double UnitOf(BattleStreamsFacet* context, BattleRoll roll);
    static int32_t BelowOf(BattleStreamsFacet* context, BattleRoll roll, int32_t count);
    static int32_t RangeOf(BattleStreamsFacet* context, BattleRoll roll, int32_t min, int32_t max);

private:
    static size_t Index(BattleRoll roll) { return static_cast<size_t>(roll); }

    std::optional<uint64_t> seed_;
    std::array<std::optional<core::SplitMixRandomSource>, BattleRollCount> streams_{};
    std::array<core::IRandomSource*, BattleRollCount> injected_{};
};

}  // namespace cb::domain
