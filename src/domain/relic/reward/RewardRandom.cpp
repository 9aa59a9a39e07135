/*
 * Turns a source's NextDouble into an integer range, reading whichever source is bound at the time
 * of the call.
 */
#include "domain/relic/reward/RewardRandom.h"

#include <cmath>

#include "core/helpers/IRandomSource.h"

namespace cb::domain {

namespace {
core::IRandomSource*& BoundRewardSource() {
    static core::IRandomSource* bound = nullptr;
    return bound;
}
}  // namespace

core::IRandomSource& RewardRandom::Source() {
    static core::UnseededRandomSource unseeded;
    core::IRandomSource* bound = BoundRewardSource();
    return bound ? *bound : unseeded;
}

// Only the pointer is stored, so a bound source must outlive its binding.
void RewardRandom::SetRandomSource(core::IRandomSource* source) { BoundRewardSource() = source; }

int32_t RewardRandom::Range(int32_t min, int32_t max) {
    if (max <= min) return min;
    // Widened to 64 bits, as the distance can exceed int32: from -2000000000 to 2000000000 it is
    // 4000000000.
    const int64_t span = static_cast<int64_t>(max) - min;
    auto offset = static_cast<int64_t>(std::floor(Source().NextDouble() * static_cast<double>(span)));
    if (offset >= span) offset = span - 1;  // a source that rounds up to 1
    if (offset < 0) offset = 0;
    return static_cast<int32_t>(min + offset);
}

}  // namespace cb::domain
