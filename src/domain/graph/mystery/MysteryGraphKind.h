#pragma once
// The mystery event graph as a kind of authored graph, for the lint: reads the nodes (by the
// given behaviour registry) and the settings, converts the graph as the loader does (its
// warnings too: choices without options), and gives the shape of every node:
//   lines and effects: at most one port (next); an event may end at any of them;
//   choices: at most three option ports; combos: member ports (not walked on);
//   random nodes: member ports (the walk goes on into the picked one);
//   conditions and loops: one required port (the option they gate).

#include <string_view>

#include "domain/graph/model/GraphKind.h"

namespace cb::tables {
class BehaviorTypeRegistry;
}

namespace cb::domain {

class MysteryGraphKind final : public IGraphKind {
public:
    explicit MysteryGraphKind(const ::cb::tables::BehaviorTypeRegistry& registry) : registry_(registry) {}
    std::string_view Name() const override;
    GraphShape Check(const GraphDocument& document, GraphFindings& findings) const override;

private:
    const ::cb::tables::BehaviorTypeRegistry& registry_;
};

}  // namespace cb::domain
