#pragma once
// Turns (chapter, map seed, encounter seed, mystery odds state, first-campaign flag) into a
// chapter map. A run is saved without its map, so the same inputs always give the same map:
// graph, layout, anchors, route templates, room assignment, monster-run limiter and mystery
// rolls run in a fixed order, each on its own named stream derived from the map seed.
//
// Version: every generated map carries Version, and a save records it. Any change to what the
// generator produces from the same inputs must raise it (and regenerate the golden map hashes),
// so that a resumed run made by another generator is detected instead of silently getting
// another map.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "domain/dungeon/DungeonMap.h"
#include "domain/dungeon/MapGenerationConfig.h"
#include "domain/dungeon/MysteryOddsState.h"

namespace cb::domain {

// What a generation decided beside the map, for checks and tools.
struct MapGenerationReport {
    std::vector<int32_t> RouteMapping;      // template index per path index
    std::array<int32_t, 4> Planned{};       // Elite, Rest, Shop, Mystery rooms planned
    int32_t RelaxationLevel = -1;           // index of the rule set that succeeded; -1: none
    int32_t AssignmentAttempts = 0;
    std::vector<int32_t> LimiterReplacements;  // ids the monster-run limiter made mystery rooms
};

class MapGenerator {
public:
    static constexpr int32_t Version = 1;

    explicit MapGenerator(std::shared_ptr<const MapGenerationConfig> config) : config_(std::move(config)) {}

    const MapGenerationConfig& Config() const { return *config_; }

    // The odds state, when given, is updated in place by the mystery rolls (the caller keeps it
    // for the next chapter); without one a zero state is used.
    std::unique_ptr<DungeonMap> Generate(int32_t chapter, int32_t mapSeed, int32_t encounterSeed, MysteryOddsState* odds,
                                         bool firstCampaign, MapGenerationReport* report = nullptr) const;

    // The encounter seed that goes with a map seed: mapSeed x 0x9E3779B9, wrapping in 32 bits.
    static int32_t EncounterSeedFor(int32_t mapSeed) {
        return static_cast<int32_t>(static_cast<uint32_t>(mapSeed) * 0x9E3779B9u);
    }

private:
    std::shared_ptr<const MapGenerationConfig> config_;
};

}  // namespace cb::domain
