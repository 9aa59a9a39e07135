#pragma once
// The random source of the relic behaviours' unseeded choices (a random enemy, a random card):
// the engine's unseeded source unless a test or a replay binds its own. Static; main thread.

#include <cstdint>

namespace cb::core {
class IRandomSource;
}

namespace cb::domain {

class RelicsRandom {
public:
    // A uniform integer in [0, count); 0 for a count below 2.
    static int32_t Below(int32_t count);
    // Binds a source (null: back to the unseeded one).
    static void SetRandomSource(core::IRandomSource* source);
};

}  // namespace cb::domain
