#pragma once
// A source of uniform random numbers. Every roll of the game takes one explicitly, so a replay
// or a test can give a seeded or scripted source; nothing draws from a hidden global generator.

#include <cstdint>
#include <random>
#include <span>

namespace cb::core {

class IRandomSource {
public:
    virtual ~IRandomSource() = default;
    // A uniform number in [0, 1).
    virtual double NextDouble() = 0;
    // The next out.size() numbers, in order: what as many NextDouble calls give. A source may
    // give them without a call per number.
    virtual void NextDoubles(std::span<double> out) {
        for (double& value : out) value = NextDouble();
    }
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
