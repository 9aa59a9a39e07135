#include "domain/graph/enemy/EnemyGraph.h"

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
    if (!document.SettingsJson.empty()) {
        auto settings = tb::BehaviorJsonContract::TryDeserialize<EnemyGraphSettings>(document.SettingsJson, registry);
        if (!settings.Error.empty())
            findings.Error(document.File, "", "settings: " + settings.Error);
        else if (settings.Value)
            graph->SetSettings(std::shared_ptr<EnemyGraphSettings>(std::move(settings.Value)));
    }
    for (const GraphNodeRecord& record : document.Nodes) {
        auto node = tb::BehaviorJsonContract::TryDeserialize<MoveNode>(record.Json, registry);
        if (!node.Error.empty()) findings.Error(document.File, record.Id, node.Error);
        if (node.Value) node.Value->SetNodeId(record.Id);
        graph->Nodes.push_back(std::move(node.Value));
    }
    graph->Start = WireGraphPorts(document, graph->Nodes);
    if (const GraphNodeRecord* start = document.StartNode()) {
        graph->HasStart = true;
        graph->StartType = start->Type;
    }
    return graph;
}

}  // namespace cb::domain
