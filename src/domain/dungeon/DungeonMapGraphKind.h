#pragma once
// The dungeon map graph as a kind of authored graph, for the lint: reads the rooms (by the given
// behaviour registry) and the settings, converts the graph as the table lookup does (its errors
// and warnings become the lint's, so a map that would not register stops the build), and holds
// every room to the connection limits of its class:
//   a room never leads to itself; a Start room takes no in-connections and a Boss room no
//   out-connections; only a Start room can be the document's "start".
// Every room is a step with one optional port per written connection.

#include <string_view>

#include "domain/graph/model/GraphKind.h"

namespace cb::tables {
class BehaviorTypeRegistry;
}

namespace cb::domain {

class DungeonMapGraphKind final : public IGraphKind {
public:
    explicit DungeonMapGraphKind(const ::cb::tables::BehaviorTypeRegistry& registry) : registry_(registry) {}
    std::string_view Name() const override;
    GraphShape Check(const GraphDocument& document, GraphFindings& findings) const override;

private:
    const ::cb::tables::BehaviorTypeRegistry& registry_;
};

}  // namespace cb::domain
