#pragma once
// Breaks long runs of monster rooms (side by side in a row, straight up a column, one after
// another along a path) by turning some of them into mystery rooms, within a small budget.
// No random draws.

#include <cstdint>
#include <vector>

#include "domain/dungeon/DungeonMap.h"
#include "domain/dungeon/MapConstraintRules.h"
#include "domain/dungeon/MapGenerationConfig.h"

namespace cb::domain {

class MapMonsterLimiter {
public:
    MapMonsterLimiter(const MapGenerationConfig& config, int32_t chapter) : config_(config), chapter_(chapter) {}

    // Returns the ids of the nodes it turned into mystery rooms, in the order it did.
    std::vector<int32_t> Apply(DungeonMap* map);
    // The same with an index the caller built for this map as it stands (connections and cells).
    std::vector<int32_t> Apply(DungeonMap* map, const MapRuleIndex& index);

private:
    bool TryReplace(const DungeonMap& map, MapNode& node);
    void LimitRuns(const DungeonMap& map, int32_t maxRun, bool byRow);
    void LimitPathRuns(const DungeonMap& map, int32_t maxRun);
    bool CapReached() const { return count_ >= cap_; }

    const MapGenerationConfig& config_;
    int32_t chapter_;
    int32_t count_ = 0;
    int32_t cap_ = 0;
    const MapRuleIndex* index_ = nullptr;
    std::vector<int32_t> replaced_;
    // LimitRuns' scratch, kept for its second call: the group keys in order of first appearance,
    // the monster rooms with their group in map order, each group's first place and next free
    // place in grouped_, and the rooms ordered by group.
    struct Entry {
        uint32_t Group;
        MapNode* Node;
    };
    std::vector<int32_t> keys_;
    std::vector<Entry> entries_;
    std::vector<uint32_t> starts_;
    std::vector<uint32_t> fill_;
    std::vector<MapNode*> grouped_;
};

}  // namespace cb::domain
