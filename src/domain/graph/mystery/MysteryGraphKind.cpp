#include "domain/graph/mystery/MysteryGraphKind.h"

#include <algorithm>

#include "domain/graph/mystery/MysteryGraph.h"
#include "domain/graph/mystery/MysteryGraphReader.h"

namespace cb::domain {

std::string_view MysteryGraphKind::Name() const { return MysteryGraph::KIND; }

namespace {

// Ports for the connections a node has, up to its limit (the general checks report a node with
// more): an event may end wherever a connection is left out, so only the connections written
// count as ports.
std::vector<GraphPortSpec> Written(const GraphNodeRecord& record, size_t limit, const std::string& name, bool walked) {
    std::vector<GraphPortSpec> ports;
    const size_t count = std::min(record.Out.size(), limit);
    for (size_t p = 0; p < count; ++p) ports.push_back({limit == 1 ? name : name + " " + std::to_string(p + 1), false, walked});
    return ports;
}

}  // namespace

GraphShape MysteryGraphKind::Check(const GraphDocument& document, GraphFindings& findings) const {
    std::shared_ptr<MysteryGraph> graph = MysteryGraph::FromDocument(document, registry_, findings);
    const auto converted = MysteryGraphReader::Convert(graph, document.Name);
    for (const std::string& error : converted.Errors) findings.Error(document.File, "", error);
    for (const std::string& warning : converted.Warnings) findings.Warning(document.File, "", warning);

    constexpr size_t unlimited = static_cast<size_t>(-1);
    GraphShape shape;
    for (size_t i = 0; i < graph->Nodes.size(); ++i) {
        const MRNode* node = graph->Nodes[i].get();
        const GraphNodeRecord& record = document.Nodes[i];
        GraphNodeShape nodeShape;
        if (!node) {
            nodeShape.Role = GraphNodeRole::Foreign;
        } else if (dynamic_cast<const MRTextNode*>(node) || dynamic_cast<const MREffectNode*>(node)) {
            nodeShape.Ports = Written(record, 1, "next", true);
        } else if (dynamic_cast<const MRChoiceNode*>(node)) {
            nodeShape.Ports = Written(record, MRChoiceNode::MAX_OPTIONS, "option", true);
        } else if (dynamic_cast<const MRComboNode*>(node)) {
            nodeShape.Ports = Written(record, unlimited, "member", false);
        } else if (dynamic_cast<const MRRandomNode*>(node)) {
            // The pick is fixed by the room's seed: a router that does not change as it is passed.
            nodeShape.Role = GraphNodeRole::Route;
            nodeShape.Ports = Written(record, unlimited, "member", true);
            if (node->Children().empty())
                findings.Error(document.File, record.Id, "the random node has no members: a walk through it ends there");
        } else if (dynamic_cast<const MRConditionNode*>(node) || dynamic_cast<const MRLoopNode*>(node)) {
            nodeShape.Role = GraphNodeRole::Route;
            nodeShape.Ports = {{"option", true, true}};
        } else {
            nodeShape.Role = GraphNodeRole::Foreign;
            findings.Error(document.File, record.Id, "'" + record.Type + "' is no mystery node kind");
        }
        shape.Nodes.push_back(std::move(nodeShape));
    }
    return shape;
}

}  // namespace cb::domain
