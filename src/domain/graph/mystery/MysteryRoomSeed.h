#pragma once
// The seed of one visit of a mystery event, under every seeded pick the visit makes (random
// nodes): (visitedCount x 7919) ^ masterSeed ^ (TextHash(eventCode) x 397) in wrapping 32-bit
// arithmetic. The event code is hashed with FNV-1a over its UTF-16 code units, so a room plays
// out the same on every build and platform.

#include <cstdint>
#include <string_view>

namespace cb::domain {

class MysteryRoomSeed {
public:
    static int32_t Compute(int32_t visitedCount, int32_t masterSeed, std::string_view eventCode);
};

}  // namespace cb::domain
