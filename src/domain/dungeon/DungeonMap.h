#pragma once
// A chapter map: a directed acyclic graph of rooms on a grid, entered at a start node on row 0
// and ending at one boss node. The map owns its nodes; Nodes() is the map order that the
// generator's steps speak of. The map is never saved: a generated map is regenerated from its
// seeds, and GeneratorVersion() names the generator that made it (0 for maps not generated).

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "domain/dungeon/MapNode.h"

namespace cb::domain {

class DungeonMap {
public:
    DungeonMap(int32_t mapSeed, int32_t encounterSeed) : mapSeed_(mapSeed), encounterSeed_(encounterSeed) {}
    DungeonMap(const DungeonMap&) = delete;
    DungeonMap& operator=(const DungeonMap&) = delete;

    int32_t MapSeed() const { return mapSeed_; }
    int32_t EncounterSeed() const { return encounterSeed_; }
    int32_t GeneratorVersion() const { return generatorVersion_; }
    void SetGeneratorVersion(int32_t version) { generatorVersion_ = version; }

    const std::vector<std::unique_ptr<MapNode>>& Nodes() const { return nodes_; }

    // Appends the node; a later node with an id already present replaces the earlier one in the
    // id index only. Returns the node.
    MapNode& AddNode(std::unique_ptr<MapNode> node);
    // Room for this many nodes with ids from 0 (a builder that knows its bound grows nothing).
    void ReserveNodes(size_t count);
    MapNode* GetNode(int32_t id) const;
    // Start nodes in map order; when there is none, the nodes on row 0.
    std::vector<MapNode*> GetRootNodes() const;
    // The first Boss node in map order, or nullptr.
    MapNode* GetBossNode() const;
    void RemoveNode(int32_t id);
    // Removes every node whose id is in the set, keeping the order of the rest.
    void RemoveNodes(const std::unordered_set<int32_t>* ids);

private:
    void Index(int32_t id, MapNode* node);

    int32_t mapSeed_;
    int32_t encounterSeed_;
    int32_t generatorVersion_ = 0;
    std::vector<std::unique_ptr<MapNode>> nodes_;
    // Ids 0 .. kDenseIds-1 (all ids of generated maps) are found through a vector, others
    // through the hash map.
    static constexpr int32_t kDenseIds = 1024;
    std::vector<MapNode*> dense_;
    std::unordered_map<int32_t, MapNode*> sparse_;
};

}  // namespace cb::domain
