#pragma once
// One loaded enemy graph: its move nodes in stored order (owned here, shared by every enemy of
// the kind through its definition), its start node and its settings. Built from a graph
// document: each node is read with the behaviour contract under the root "MoveNode", then the
// ports are wired from the document's connections.

#include <memory>
#include <string>
#include <vector>

#include "domain/graph/enemy/EnemyGraphSettings.h"
#include "domain/graph/enemy/MoveNode.h"
#include "domain/graph/model/GraphDocument.h"
#include "domain/graph/model/GraphFindings.h"

namespace cb::tables {
class BehaviorTypeRegistry;
}

namespace cb::domain {

class EnemyGraph {
public:
    static constexpr const char* KIND = "EnemyGraph";

    std::string Name;
    // One entry per document node; null for a node that did not read as a move node.
    std::vector<std::unique_ptr<MoveNode>> Nodes;
    // The start node (null when the graph has none or it did not read).
    MoveNode* Start = nullptr;
    bool HasStart = false;
    // The start node's "$type" as written.
    std::string StartType;

    // The settings (fresh ones are made and kept when missing).
    EnemyGraphSettings& Settings();
    const std::shared_ptr<EnemyGraphSettings>& SharedSettings();
    void SetSettings(std::shared_ptr<EnemyGraphSettings> settings) { settings_ = std::move(settings); }

    // Reads the document's nodes and settings; every node or settings block that does not read
    // is an error naming the file and node.
    static std::unique_ptr<EnemyGraph> FromDocument(const GraphDocument& document, const ::cb::tables::BehaviorTypeRegistry& registry,
                                                    GraphFindings& findings);

private:
    std::shared_ptr<EnemyGraphSettings> settings_;
};

}  // namespace cb::domain
