/*
 * Creates each kind's generator on first use, from a seed mixed out of the master seed and the
 * kind, and saves or replays stream positions.
 */
#include "domain/dungeon/DungeonRandom.h"

#include <stdexcept>

namespace cb::domain {

// Unsigned arithmetic makes the wrap well defined: kind 2 gives 0x3C6EF362. Kind 0 mixes in
// nothing, so its seed is the master seed.
int32_t DungeonRandom::StreamSeed(int32_t masterSeed, DungeonSeedType kind) {
    const uint32_t mix = static_cast<uint32_t>(kind) * KNUTH_MULTIPLIER;
    return static_cast<int32_t>(static_cast<uint32_t>(masterSeed) ^ mix);
}

SeededRandom& DungeonRandom::Stream(DungeonSeedType kind) {
    // A negative kind becomes a huge index, so the one bound check rejects it too.
    const auto v = static_cast<size_t>(static_cast<int32_t>(kind));
    if (v >= streams_.size()) throw std::out_of_range("DungeonRandom: no stream of that kind");
    if (!Seeded(v)) {
        ::new (static_cast<void*>(streams_[v].Bytes)) SeededRandom(StreamSeed(masterSeed_, kind));
        seeded_ = static_cast<uint8_t>(seeded_ | 1u << v);
    }
    return Made(v);
}

std::array<int64_t, DungeonRandom::StreamCount> DungeonRandom::Positions() const {
    std::array<int64_t, StreamCount> out{};
    for (size_t v = 0; v < StreamCount; ++v) out[v] = Seeded(v) ? Made(v).Draws() : 0;
    return out;
}

bool DungeonRandom::Restore(const std::array<int64_t, StreamCount>& positions) {
    // All counts are checked before any stream moves.
    for (const int64_t p : positions) {
        if (p < 0 || p > MaxRestorableDraws) return false;
    }
    for (size_t v = 0; v < StreamCount; ++v)
        if (positions[v] > 0) Stream(static_cast<DungeonSeedType>(v)).FastForward(positions[v]);
    return true;
}

}  // namespace cb::domain
