#pragma once
// Wires a graph kind's nodes, read one per document node in the document's order, to each other:
// a node's ports lead to the nodes its connections name (none for an empty port or a node that
// did not read). Gives the start node (none when the document has none or it did not read).

#include <memory>
#include <vector>

#include "domain/graph/model/GraphDocument.h"

namespace cb::domain {

template <class Node>
Node* WireGraphPorts(const GraphDocument& document, const std::vector<std::unique_ptr<Node>>& nodes) {
    for (size_t i = 0; i < document.Nodes.size() && i < nodes.size(); ++i) {
        Node* node = nodes[i].get();
        if (!node) continue;
        std::vector<Node*> outputs;
        for (int32_t target : document.Nodes[i].Out)
            outputs.push_back(target >= 0 && static_cast<size_t>(target) < nodes.size() ? nodes[static_cast<size_t>(target)].get() : nullptr);
        node->SetOutputs(std::move(outputs));
    }
    return document.Start >= 0 && static_cast<size_t>(document.Start) < nodes.size() ? nodes[static_cast<size_t>(document.Start)].get()
                                                                                       : nullptr;
}

}  // namespace cb::domain
