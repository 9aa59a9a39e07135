#pragma once
// The room rewards a map node offers when nothing is authored for it: the run controller filters
// every reward of the tables with this for a node of a generated chapter; authored rewards of a
// node replace the filter, and a scripted node without them gets none.

#include <memory>
#include <span>
#include <vector>

#include "domain/dungeon/MapRoomType.h"

namespace cb::domain {

class Booty;
class MapNode;

class MapBootyResolver {
public:
    using BootyPtr = std::shared_ptr<const Booty>;

    // The rewards allowed at the node's effective room type; empty for no node.
    static std::vector<BootyPtr> Filter(std::span<const BootyPtr> all, const MapNode* node);
    // Every present reward allowed at that room type, in input order.
    static std::vector<BootyPtr> Filter(std::span<const BootyPtr> all, MapRoomType roomType);
    // The type the node's mystery roll gave it when it has one, else its own room type.
    static MapRoomType GetEffectiveRoomType(const MapNode& node);
};

}  // namespace cb::domain
