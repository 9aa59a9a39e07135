#pragma once
// An authored graph as a document of nodes, ports and edges, before any graph kind gives the
// nodes their meaning. Every kind of authored graph (enemy moves, mystery events, chapter maps)
// is stored in this one JSON form:
//
//   {"graph": "<kind>", "name": "<code>", "settings": {...}, "start": "<node id>",
//    "nodes": [{"id": "<id>", "$type": "<class>", <fields>..., "out": ["<id>", null, ...]}, ...]}
//
// The node array's order is the stored order. A node's "out" lists its ports in order: port i
// leads to the node whose id is out[i], or to nothing for null. Fields of a node other than
// "id" and "out" are read by its kind with the behaviour contract ("$type" names the class).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "domain/graph/model/GraphFindings.h"

namespace cb::domain {

struct GraphNodeRecord {
    std::string Id;
    std::string Type;  // the "$type"
    // The node object as parsed ("$type" and fields; what the behaviour contract reads), kept
    // alive by the document it was read with; null for a record made by hand.
    const nlohmann::ordered_json* Value = nullptr;
    // The node object as compact JSON; empty without a value.
    std::string Json() const;
    // One entry per port: the index of the target node in the document, or -1 for no target.
    std::vector<int32_t> Out;
};

struct GraphDocument {
    std::string File;          // where it was read from (for findings)
    std::string Kind;          // "graph"
    std::string Name;          // "name": the graph's code
    // "settings" as parsed; null when absent.
    const nlohmann::ordered_json* Settings = nullptr;
    int32_t Start = -1;  // index of the start node
    std::vector<GraphNodeRecord> Nodes;
    // The parsed text that Settings and the nodes' values point into. Shared, so that a copy of
    // the document points into the same one.
    std::shared_ptr<const nlohmann::ordered_json> Parsed;

    // "settings" as compact JSON; empty when absent.
    std::string SettingsJson() const;

    // The index of the node with that id, or -1.
    int32_t IndexOf(std::string_view id) const;
    const GraphNodeRecord* StartNode() const { return Start >= 0 ? &Nodes[static_cast<size_t>(Start)] : nullptr; }
};

class GraphDocumentReader {
public:
    // The document in the text, or none after adding at least one error naming the file (and
    // the node): malformed JSON, a document that is not an object, a missing or non-text
    // "graph" or "name", "nodes" that is not an array, a node that is not an object, a missing,
    // empty or repeated "id", a missing "$type", "out" that is not an array of ids and nulls, an
    // out-connection or "start" naming no node. A missing "start" is left to the graph's kind
    // (Start stays -1).
    static std::optional<GraphDocument> Parse(std::string_view text, std::string file, GraphFindings& findings);
};

}  // namespace cb::domain
