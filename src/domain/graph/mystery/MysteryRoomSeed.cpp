/*
 * Mixes visit count, master seed and event code into one seed.
 */
#include "domain/graph/mystery/MysteryRoomSeed.h"

#include "domain/dungeon/DeterministicRandom.h"

namespace cb::domain {

int32_t MysteryRoomSeed::Compute(int32_t visitedCount, int32_t masterSeed, std::string_view eventCode) {
    // Unsigned products wrap, where signed overflow would be undefined; 2 visits give 15838.
    const uint32_t visits = static_cast<uint32_t>(visitedCount) * 7919u;
    const uint32_t code = static_cast<uint32_t>(DeterministicRandom::TextHash(eventCode)) * 397u;
    return static_cast<int32_t>(visits ^ static_cast<uint32_t>(masterSeed) ^ code);
}

}  // namespace cb::domain
