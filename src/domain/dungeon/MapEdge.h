#pragma once
// An edge of a map as a value: equal when both ids are equal.

#include <cstdint>
#include <string>

namespace cb::domain {

struct MapEdge {
    int32_t FromId = 0;
    int32_t ToId = 0;

    friend bool operator==(const MapEdge&, const MapEdge&) = default;
    // (FromId x 397) XOR ToId, wrapping in 32 bits.
    int32_t Hash() const {
        return static_cast<int32_t>((static_cast<uint32_t>(FromId) * 397u) ^ static_cast<uint32_t>(ToId));
    }
    std::string ToString() const { return std::to_string(FromId) + "\u2192" + std::to_string(ToId); }
};

struct MapEdgeHash {
    size_t operator()(const MapEdge& e) const { return static_cast<size_t>(static_cast<uint32_t>(e.Hash())); }
};

}  // namespace cb::domain
