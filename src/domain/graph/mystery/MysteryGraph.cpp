/*
 * Builds a mystery graph in memory from document text. FromText parses and checks the kind, then
 * FromDocument reads the settings, creates the nodes and wires their ports. Problems are collected
 * in the caller's GraphFindings while reading goes on, so a returned graph may be incomplete and
 * the findings have to be checked with it.
 */
#include "domain/graph/mystery/MysteryGraph.h"

#include "domain/graph/mystery/MysteryEnumNames.h"
#include "domain/graph/model/GraphReading.h"
#include "domain/graph/model/GraphWiring.h"
#include "tables/behavior/BehaviorJsonContract.h"

namespace cb::tables::detail {

// A 3D vector as [x, y, z].
template <>
struct FieldCodec<::cb::Vector3> {
    static constexpr BehaviorFieldKind Kind = BehaviorFieldKind::List;
    static BehaviorJson Write(const ::cb::Vector3& v) { return BehaviorJson::array({WriteFloat(v.x), WriteFloat(v.y), WriteFloat(v.z)}); }
    static void Read(::cb::Vector3& v, const BehaviorJson& j, BehaviorReadContext& ctx, const std::string& path) {
        if (!j.is_array() || j.size() != 3) WrongToken(ctx, j, "a vector [x, y, z]", path);
        // Each component gets its own index in the path, so a bad number can be traced to its
        // element.
        FieldCodec<float>::Read(v.x, j[0], ctx, IndexPath(path, 0));
        FieldCodec<float>::Read(v.y, j[1], ctx, IndexPath(path, 1));
        FieldCodec<float>::Read(v.z, j[2], ctx, IndexPath(path, 2));
    }
};

}  // namespace cb::tables::detail

namespace cb::domain {

namespace tb = ::cb::tables;

const tb::BehaviorClassInfo& MysteryGraphSettings::StaticClass() {
    static const tb::BehaviorClassInfo info =
        tb::BehaviorClassBuilder<MysteryGraphSettings>("MysteryGraphSettings", "cb::domain::MysteryGraphSettings")
            .Single(true)
            .Field("IconDim", &MysteryGraphSettings::IconDim)
            .Field("IconDark", &MysteryGraphSettings::IconDark)
            .Field("IconBright", &MysteryGraphSettings::IconBright)
            .Field("NpcRef", &MysteryGraphSettings::NpcRef)
            .Field("NpcPosition", &MysteryGraphSettings::NpcPosition)
            .Field("MapEnvMode", &MysteryGraphSettings::MapEnvMode)
            .Field("RoomMode", &MysteryGraphSettings::RoomMode)
            .Field("EnterOnce", &MysteryGraphSettings::EnterOnce)
            .Build();
    return info;
}

MysteryGraphSettings& MysteryGraph::Settings() {
    // Made on first use, so the returned reference is valid even for a document without settings.
    // A later SetSettings destroys the object behind it.
    if (!settings_) settings_ = std::make_unique<MysteryGraphSettings>();
    return *settings_;
}

std::unique_ptr<MysteryGraph> MysteryGraph::FromDocument(const GraphDocument& document, const tb::BehaviorTypeRegistry& registry,
                                                         GraphFindings& findings) {
    auto graph = std::make_unique<MysteryGraph>();
    graph->Name = document.Name;
    // When no settings come back, none are stored here and Settings() supplies the defaults later.
    if (auto settings = ReadGraphSettings<MysteryGraphSettings>(document, registry, findings)) graph->SetSettings(std::move(settings));
    graph->Nodes = ReadGraphNodes<MRNode>(document, registry, findings, [](MRNode& node, const GraphNodeRecord& record, size_t index) {
        node.SetPlace(record.Id, static_cast<int32_t>(index));
    });
    // Wiring waits until all nodes exist, because a connection may lead to a node stored further
    // down.
    graph->Start = WireGraphPorts(document, graph->Nodes);
    if (const GraphNodeRecord* start = document.StartNode()) {
        // Recorded from the document rather than from Start: HasStart with a null Start means that
        // a start node is written but did not become a mystery node, which is different from
        // having none.
        graph->HasStart = true;
        graph->StartType = start->Type;
    }
    return graph;
}

std::unique_ptr<MysteryGraph> MysteryGraph::FromText(std::string_view text, std::string file, const tb::BehaviorTypeRegistry& registry,
                                                     GraphFindings& findings) {
    auto document = GraphDocumentReader::Parse(text, std::move(file), findings);
    if (!document) return nullptr;
    // A wrong kind does not stop the reading, so the result can be non-null beside this error.
    if (document->Kind != KIND) findings.Error(document->File, "", "the graph is a '" + document->Kind + "', not a MysteryGraph");
    return FromDocument(*document, registry, findings);
}

}  // namespace cb::domain
