/*
 * Derives a separate seed for each kind of roll, and turns uniform doubles into bounded integers.
 * Below and Range both draw through Unit, so an injected source steers them too. The static forms
 * first resolve the battle's random from a context, then call the member of the same kind.
 */
#include "domain/creature/BattleRandom.h"

#include <algorithm>
#include <string>

#include "domain/creature/IBattleContext.h"

namespace cb::domain {

std::string_view ToString(BattleRoll roll) {
    switch (roll) {
        case BattleRoll::Hit: return "Hit";
        case BattleRoll::EnemyRoute: return "EnemyRoute";
        case BattleRoll::Relic: return "Relic";
        case BattleRoll::Reward: return "Reward";
    }
    return "";
}

// The + 1 gives kind 0 a non-zero offset as well; without it the first kind would mix the bare
// battle seed.
uint64_t BattleRandom::StreamSeed(uint64_t battleSeed, BattleRoll roll) {
    // One SplitMix64 step from the battle's seed offset by the kind: neighbouring battle seeds and
    // kinds give unrelated streams.
    core::SplitMixRandomSource mix(battleSeed ^ ((static_cast<uint64_t>(roll) + 1) * 0xD1B54A32D192ED03ull));
    return mix.NextBits();
}

void BattleRandom::Seed(uint64_t battleSeed) {
    seed_ = battleSeed;
    for (size_t i = 0; i < BattleRollCount; ++i) streams_[i].emplace(StreamSeed(battleSeed, static_cast<BattleRoll>(i)));
}

core::IRandomSource& BattleRandom::Source(BattleRoll roll) {
    const size_t i = Index(roll);
    // Checked before the stream, so a kind with an injected source can roll in an unseeded battle.
    if (injected_[i]) return *injected_[i];
    if (!streams_[i]) {
        throw UnseededBattleRandom("[BattleRandom] a " + std::string(ToString(roll)) +
                                   " roll in a battle that was given no seed");
    }
    return *streams_[i];
}

int32_t BattleRandom::Below(BattleRoll roll, int32_t count) {
    if (count < 2) return 0;
    // Truncation makes equal buckets: with count 3, a unit of 0.7 gives 2.1 and so 2.
    const auto pick = static_cast<int32_t>(Unit(roll) * count);
    return std::clamp(pick, 0, count - 1);
}

int32_t BattleRandom::Range(BattleRoll roll, int32_t min, int32_t max) {
    if (max <= min) return min;
    // Widened before subtracting, because a range from a large negative min to a large positive
    // max does not fit in 32 bits.
    const int64_t span = static_cast<int64_t>(max) - min;
    const auto offset = static_cast<int64_t>(Unit(roll) * static_cast<double>(span));
    return static_cast<int32_t>(min + std::clamp<int64_t>(offset, 0, span - 1));
}

BattleRandom& BattleRandom::Of(BattleStreamsFacet* context, BattleRoll roll) {
    if (!context) throw UnseededBattleRandom("[BattleRandom] a " + std::string(ToString(roll)) + " roll outside any battle");
    return context->Random();
}

double BattleRandom::UnitOf(BattleStreamsFacet* context, BattleRoll roll) { return Of(context, roll).Unit(roll); }

int32_t BattleRandom::BelowOf(BattleStreamsFacet* context, BattleRoll roll, int32_t count) {
    return Of(context, roll).Below(roll, count);
}

int32_t BattleRandom::RangeOf(BattleStreamsFacet* context, BattleRoll roll, int32_t min, int32_t max) {
    return Of(context, roll).Range(roll, min, max);
}

}  // namespace cb::domain
