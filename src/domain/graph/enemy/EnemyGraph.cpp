/*
 * Builds an enemy graph in memory from a parsed document, and hands out its settings block, making
 * a fresh one on first demand. Problems go into the findings and a graph is returned all the same,
 * so the caller must look there before using it.
 */
#include "domain/graph/enemy/EnemyGraph.h"

#include "domain/graph/model/GraphReading.h"
#include "domain/graph/model/GraphWiring.h"
#include "tables/behavior/BehaviorJsonContract.h"

namespace cb::domain {

namespace tb = ::cb::tables;

EnemyGraphSettings& EnemyGraph::Settings() { return *SharedSettings(); }

const std::shared_ptr<EnemyGraphSettings>& EnemyGraph::SharedSettings() {
    if (!settings_) settings_ = std::make_shared<EnemyGraphSettings>();
    return settings_;
}

std::unique_ptr<EnemyGraph> EnemyGraph::FromDocument(const GraphDocument& document, const tb::BehaviorTypeRegistry& registry,
                                                     GraphFindings& findings) {
    auto graph = std::make_unique<EnemyGraph>();
    graph->Name = document.Name;
    if (auto settings = ReadGraphSettings<EnemyGraphSettings>(document, registry, findings))
        graph->SetSettings(std::shared_ptr<EnemyGraphSettings>(std::move(settings)));
    graph->Nodes = ReadGraphNodes<MoveNode>(document, registry, findings,
                                            [](MoveNode& node, const GraphNodeRecord& record, size_t) { node.SetNodeId(record.Id); });
    graph->Start = WireGraphPorts(document, graph->Nodes);
    // HasStart with a null Start means the start node exists but did not read as a move node;
    // StartType then still holds its type.
    if (const GraphNodeRecord* start = document.StartNode()) {
        graph->HasStart = true;
        graph->StartType = start->Type;
    }
    return graph;
}

}  // namespace cb::domain
