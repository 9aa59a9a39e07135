#pragma once
// A random source replayed from a seed: the same seed gives the same rolls. Runs and headless
// battles hand it wherever a roll must reproduce (the buddy reward draws, the bots' picks).

#include <cstdint>
#include <optional>

#include "core/helpers/IRandomSource.h"
#include "domain/dungeon/SeededRandom.h"

namespace cb::run {

// The generator is seeded at the first roll: a battle's context holds several sources, and
// most battles roll from only some of them.
class SeededRandomSource final : public core::IRandomSource {
public:
    explicit SeededRandomSource(int32_t seed) : seed_(seed) {}
    double NextDouble() override {
        if (!random_) random_.emplace(seed_);
        return random_->NextDouble();
    }
    void NextDoubles(std::span<double> out) override {
        if (!random_) random_.emplace(seed_);
        random_->NextDoubles(out);
    }
    // Starts the rolls over from another seed (holders keep their reference).
    void Reseed(int32_t seed) {
        seed_ = seed;
        random_.reset();
    }

private:
    int32_t seed_;
    std::optional<domain::SeededRandom> random_;
};

}  // namespace cb::run
