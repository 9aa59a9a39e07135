#pragma once
// The checks every kind of authored graph gets, over its document and the shape its kind gave:
//   - out-connection limits: more out-connections than the node has ports (error);
//   - unconnected ports: a required port without a target, where a walk would end (error),
//     an optional one (warning);
//   - unreachable nodes: nodes no connection from the start node leads to (warning);
//   - router cycles: a cycle of walked connections through routers only, so that a walk can
//     route round it until it gives up: an error when every router on it picks by the battle
//     state alone (it never leaves for that state), a warning when one of them changes as it is
//     passed (a loop or random router).
// Lint reads a document, finds its kind, runs the kind's checks and these.

#include <string>
#include <string_view>

#include "domain/graph/model/GraphDocument.h"
#include "domain/graph/model/GraphFindings.h"
#include "domain/graph/model/GraphKind.h"
#include "domain/graph/model/GraphShape.h"

namespace cb::domain {

class GraphLint {
public:
    // The general checks (the shape must have one entry per node; otherwise nothing is checked).
    static void CheckShape(const GraphDocument& document, const GraphShape& shape, GraphFindings& findings);
    // Reads the text as a graph document, checks it with its kind and the general checks.
    // Gives the document's shape in `shape` when one was made.
    static std::optional<GraphDocument> Lint(std::string_view text, std::string file, const GraphKindRegistry& kinds,
                                             GraphFindings& findings, GraphShape* shape = nullptr);
    // The graph in Graphviz DOT: one box per step node, a diamond per router, edges labelled
    // with their port's name (the port number when the shape has none); the start node bold.
    static std::string ToDot(const GraphDocument& document, const GraphShape& shape);
};

}  // namespace cb::domain
