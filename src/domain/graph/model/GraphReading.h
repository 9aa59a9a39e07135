#pragma once
// Reads a graph kind's settings and nodes from a document with the behaviour contract, as every
// kind does: the settings as one object, then one node per document node in document order.
// What does not read becomes an error at the document ("settings: ...") or at the node's id,
// and is left empty, so the ports of the nodes that did read still line up with the document.

#include <memory>
#include <string>
#include <vector>

#include "domain/graph/model/GraphDocument.h"
#include "domain/graph/model/GraphFindings.h"
#include "tables/behavior/BehaviorJsonContract.h"

namespace cb::domain {

// The document's settings; none when it has none or they do not read.
template <class Settings>
std::unique_ptr<Settings> ReadGraphSettings(const GraphDocument& document, const ::cb::tables::BehaviorTypeRegistry& registry,
                                            GraphFindings& findings) {
    if (!document.Settings) return nullptr;
    auto settings = ::cb::tables::BehaviorJsonContract::TryDeserializeParsed<Settings>(document.Settings, registry);
    if (!settings.Error.empty()) {
        findings.Error(document.File, "", "settings: " + settings.Error);
        return nullptr;
    }
    return std::move(settings.Value);
}

// One entry per document node (none where it did not read); place(node, record, index) is
// called on each node that read, to give it its id and place.
template <class Node, class Place>
std::vector<std::unique_ptr<Node>> ReadGraphNodes(const GraphDocument& document, const ::cb::tables::BehaviorTypeRegistry& registry,
                                                  GraphFindings& findings, Place place) {
    std::vector<std::unique_ptr<Node>> nodes;
    nodes.reserve(document.Nodes.size());
    for (size_t i = 0; i < document.Nodes.size(); ++i) {
        const GraphNodeRecord& record = document.Nodes[i];
        auto node = ::cb::tables::BehaviorJsonContract::TryDeserializeParsed<Node>(record.Value, registry);
        if (!node.Error.empty()) findings.Error(document.File, record.Id, node.Error);
        if (node.Value) place(*node.Value, record, i);
        nodes.push_back(std::move(node.Value));
    }
    return nodes;
}

}  // namespace cb::domain
