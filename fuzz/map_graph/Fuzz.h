#pragma once
// A chapter map graph document of any content must read, lint and convert without crashing: the
// conversion gives one row per room with unique ids above 0 (or none, with an error, when the ids
// cannot be renumbered), and a chapter definition whenever it gives rows.

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "domain/dungeon/DungeonMapGraph.h"
#include "domain/dungeon/DungeonMapGraphConverter.h"
#include "domain/dungeon/DungeonMapGraphKind.h"
#include "domain/graph/model/GraphDocument.h"
#include "domain/graph/model/GraphLint.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::fuzz::map_graph {

inline int FuzzOne(const uint8_t* data, size_t size) {
    using namespace cb::domain;
    static ::cb::tables::BehaviorTypeRegistry registry;
    static const bool registered = RegisterDungeonMapGraphNodes(registry);
    if (!registered) std::abort();
    cb::log::LogCapture quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    GraphFindings findings;
    const auto document = GraphDocumentReader::Parse(text, "fuzz.json", findings);
    if (!document) {
        if (!findings.HasErrors()) std::abort();  // a refusal always says why
        return 0;
    }

    const DungeonMapGraphKind kind(registry);
    const GraphShape shape = kind.Check(*document, findings);
    if (shape.Nodes.size() != document->Nodes.size()) std::abort();
    GraphLint::CheckShape(*document, shape, findings);

    const auto graph = DungeonMapGraph::FromDocument(*document, registry, findings);
    const auto result = DungeonMapGraphConverter::Convert(graph.get(), "Fuzz");
    const size_t rooms = graph->Rooms().size();
    if (result.Maps.empty()) {
        if (rooms != 0 && result.Ok()) std::abort();
        return 0;
    }
    if (result.Maps.size() != rooms || result.Dungeon == nullptr) std::abort();
    std::set<int32_t> ids;
    for (const auto& row : result.Maps)
        if (row.NodeId <= 0 || !ids.insert(row.NodeId).second) std::abort();
    return 0;
}

}  // namespace cb::fuzz::map_graph
