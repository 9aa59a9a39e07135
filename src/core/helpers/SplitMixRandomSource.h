#pragma once
// A random source that replays: the same seed gives the same draws on every machine and build
// (SplitMix64; a draw of [0, 1) is the top 53 bits of the next output, no library distribution
// whose algorithm a standard library may choose). For rolls that must replay but follow no
// authored sequence (the battle's own rolls); the run's authored streams are domain/dungeon's.

#include <cstdint>

#include "core/helpers/IRandomSource.h"

namespace cb::core {

class SplitMixRandomSource final : public IRandomSource {
public:
    explicit SplitMixRandomSource(uint64_t seed) : state_(seed) {}

    // The next 64 random bits.
    uint64_t NextBits() {
        state_ += 0x9E3779B97F4A7C15ull;
        uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double NextDouble() override { return static_cast<double>(NextBits() >> 11) * 0x1.0p-53; }
    // Moves on by one draw, as NextBits does, without working out its bits.
    void Skip() { state_ += 0x9E3779B97F4A7C15ull; }

private:
    uint64_t state_;
};

}  // namespace cb::core
