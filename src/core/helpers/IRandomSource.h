#pragma once
// A source of uniform random numbers. Every roll of the game takes one explicitly, so a replay
// or a test can give a seeded or scripted source; nothing draws from a hidden global generator.

#include <cstdint>
#include <random>

namespace cb::core {

class IRandomSource {
public:
    virtual ~IRandomSource() = default;
    // A uniform number in [0, 1).
    virtual double NextDouble() = 0;
};

// The unseeded source for rolls that no replay needs: seeded once from the operating system.
class UnseededRandomSource final : public IRandomSource {
public:
    UnseededRandomSource() : engine_(std::random_device{}()) {}
    double NextDouble() override { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }

private:
    std::mt19937_64 engine_;
};

}  // namespace cb::core
