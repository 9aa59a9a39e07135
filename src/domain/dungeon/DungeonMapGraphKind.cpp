#include "domain/dungeon/DungeonMapGraphKind.h"

#include "domain/dungeon/DungeonMapGraph.h"
#include "domain/dungeon/DungeonMapGraphConverter.h"

namespace cb::domain {

std::string_view DungeonMapGraphKind::Name() const { return DungeonMapGraph::KIND; }

GraphShape DungeonMapGraphKind::Check(const GraphDocument& document, GraphFindings& findings) const {
    const std::unique_ptr<DungeonMapGraph> graph = DungeonMapGraph::FromDocument(document, registry_, findings);
    // The code is the document's name; a graph without one is named by its file.
    if (graph->Name.empty()) graph->Name = document.File;
    const size_t n = document.Nodes.size();

    // In-connections from other nodes, per node.
    std::vector<size_t> inbound(n, 0);
    for (size_t i = 0; i < n; ++i)
        for (const int32_t target : document.Nodes[i].Out)
            if (target >= 0 && static_cast<size_t>(target) != i) ++inbound[static_cast<size_t>(target)];

    GraphShape shape;
    for (size_t i = 0; i < n; ++i) {
        const GraphNodeRecord& record = document.Nodes[i];
        const RoomNode* room = i < graph->Nodes.size() ? graph->Nodes[i].get() : nullptr;
        GraphNodeShape nodeShape;
        if (!room) {
            nodeShape.Role = GraphNodeRole::Foreign;
            shape.Nodes.push_back(std::move(nodeShape));
            continue;
        }
        const RoomNodeEditorInfo& info = RoomNode::EditorInfo(room->RoomType());
        // The map may end at any room, so a written connection left empty only warns; a class
        // without out-connections has no ports, so any connection is over its limit.
        if (info.TakesOutConnections)
            for (size_t p = 0; p < record.Out.size(); ++p) nodeShape.Ports.push_back({"room " + std::to_string(p + 1), false, true});
        for (const int32_t target : record.Out)
            if (target >= 0 && static_cast<size_t>(target) == i) findings.Error(document.File, record.Id, "a room cannot lead to itself");
        if (!info.TakesInConnections && inbound[i] > 0)
            findings.Error(document.File, record.Id,
                           "a " + std::string(info.Name) + " room takes no in-connections; " + std::to_string(inbound[i]) + " lead here");
        if (document.Start >= 0 && static_cast<size_t>(document.Start) == i && !info.AllowedAsStart)
            findings.Error(document.File, record.Id, "only a Start room can be the start node, not a " + std::string(info.Name) + " room");
        shape.Nodes.push_back(std::move(nodeShape));
    }

    const auto converted = DungeonMapGraphConverter::Convert(graph.get(), document.Name);
    for (const std::string& error : converted.Errors) findings.Error(document.File, "", error);
    for (const std::string& warning : converted.Warnings) findings.Warning(document.File, "", warning);
    return shape;
}

}  // namespace cb::domain
