#pragma once
// The random source of draws: picks an index over a list of integer weights. Draws that a
// replay or a test must repeat give EngineGachaRandom a seeded source, or a scripted picker.

#include <cstdint>
#include <span>

#include "core/helpers/IRandomSource.h"

namespace cb::profile {

// How an item was drawn.
enum class GachaDrawSource : int32_t { Random = 0, Pity = 1, Fixed = 2 };

class IGachaRandom {
public:
    virtual ~IGachaRandom() = default;
    // An index into weights, or -1 when no weight is positive.
    virtual int32_t PickIndex(std::span<const int32_t> weights) = 0;
};

// Rolls uniformly from 1 to the sum of the positive weights and takes the first index whose
// running sum reaches the roll; weights of 0 or less never win. The roll is computed from a
// double in [0, 1) in double precision, so totals beyond the float range stay unbiased.
class EngineGachaRandom final : public IGachaRandom {
public:
    explicit EngineGachaRandom(cb::core::IRandomSource& random) : random_(&random) {}
    int32_t PickIndex(std::span<const int32_t> weights) override;

private:
    cb::core::IRandomSource* random_;
};

}  // namespace cb::profile
