#pragma once
// What the general checks need to know of each node of a graph, given by the graph's kind:
// whether a walk stops at the node or routes on through it, and which ports it has.

#include <string>
#include <vector>

namespace cb::domain {

enum class GraphNodeRole {
    // A walk stops here (an enemy action, a line of a mystery event, a map room).
    Step = 0,
    // A walk routes on at once and picks the same port for the same state every time (a
    // condition router).
    Route = 1,
    // A walk routes on at once; what it picks changes as it is passed (a loop or random router).
    StatefulRoute = 2,
    // Not a node the kind can walk (its errors are already reported).
    Foreign = 3,
};

struct GraphPortSpec {
    std::string Name;
    // A walk that takes this port while it has no target ends without a result: an error.
    // Ports that only may be empty give a warning.
    bool Required = true;
    // A walk goes on through this port; false for ports that only name parts (a combo's members).
    bool Walked = true;
};

struct GraphNodeShape {
    GraphNodeRole Role = GraphNodeRole::Step;
    // The ports the node may have, in order; more out-connections than this are over its limit.
    std::vector<GraphPortSpec> Ports;
};

struct GraphShape {
    // One entry per node of the document, in the document's order.
    std::vector<GraphNodeShape> Nodes;
};

}  // namespace cb::domain
