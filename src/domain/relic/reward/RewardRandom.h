#pragma once
// The random source of the reward rolls no replay needs (a room reward amount without the
// run's streams, the random card swap): the engine's unseeded source unless a test or a replay
// binds its own. Static; main thread.

#include <cstdint>

namespace cb::core {
class IRandomSource;
}

namespace cb::domain {

class RewardRandom {
public:
    // A uniform integer in [min, max); min when max is not above min.
    static int32_t Range(int32_t min, int32_t max);
    // Binds a source (null: back to the unseeded one).
    static void SetRandomSource(core::IRandomSource* source);
    static core::IRandomSource& Source();
};

}  // namespace cb::domain
