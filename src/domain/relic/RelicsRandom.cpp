/*
 * Picks indices for relic choices from the source bound at the moment of the call, or from one
 * shared unseeded source.
 */
#include "domain/relic/RelicsRandom.h"

#include <algorithm>

#include "core/helpers/IRandomSource.h"

namespace cb::domain {

namespace {
// Returns a reference to the pointer so that SetRandomSource can assign through it. The source is
// not owned and must outlive its binding.
core::IRandomSource*& Bound() {
    static core::IRandomSource* source = nullptr;
    return source;
}
core::IRandomSource& Source() {
    static core::UnseededRandomSource unseeded;
    core::IRandomSource* bound = Bound();
    return bound ? *bound : unseeded;
}
}  // namespace

int32_t RelicsRandom::Below(int32_t count) {
    if (count < 2) return 0;
    // A draw of 0.7 with a count of 4 gives 2.8, cut to 2. The clamp covers a bound source that
    // returns 1.0, which would give 4.
    const auto pick = static_cast<int32_t>(Source().NextDouble() * count);
    return std::clamp(pick, 0, count - 1);
}

void RelicsRandom::SetRandomSource(core::IRandomSource* source) { Bound() = source; }

}  // namespace cb::domain
