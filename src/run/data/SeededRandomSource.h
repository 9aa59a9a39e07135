#pragma once
// A random source replayed from a seed: the same seed gives the same rolls. Runs and headless
// battles hand it wherever a roll must reproduce (the buddy reward draws, the bots' picks).

#include <cstdint>

#include "core/helpers/IRandomSource.h"
#include "domain/dungeon/SeededRandom.h"

namespace cb::run {

class SeededRandomSource final : public core::IRandomSource {
public:
    explicit SeededRandomSource(int32_t seed) : random_(seed) {}
    double NextDouble() override { return random_.NextDouble(); }
    // Starts the rolls over from another seed (holders keep their reference).
    void Reseed(int32_t seed) { random_ = domain::SeededRandom(seed); }

private:
    domain::SeededRandom random_;
};

}  // namespace cb::run
