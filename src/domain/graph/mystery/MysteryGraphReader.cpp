/*
 * Converts a loaded graph into the definition used at run time: the head is checked, the settings
 * are copied, and the graph itself is handed over to keep the nodes alive.
 */
#include "domain/graph/mystery/MysteryGraphReader.h"

#include "domain/graph/model/GraphHeadCheck.h"

namespace cb::domain {

void MysteryGraphReader::ValidateStructure(const MysteryGraph& graph, Conversion& result) {
    // The cast gives null for an entry that did not read, so such entries are passed over.
    for (const auto& node : graph.Nodes)
        if (dynamic_cast<const MRChoiceNode*>(node.get()) && node->Children().empty())
            result.Warnings.push_back("'" + graph.Name + "' 선택 노드: 연결된 옵션이 없음.");
}

MysteryGraphReader::Conversion MysteryGraphReader::Convert(std::shared_ptr<MysteryGraph> graph, const std::string& code) {
    Conversion result;
    // Returning here also keeps a null graph from being dereferenced below.
    if (!CheckGraphHead(graph.get(), code, "prime 노드 없음 — 첫 노드를 Make Start로 지정해야 함", "MRNode", result.Errors)) return result;
    const MysteryGraphSettings& settings = graph->Settings();
    auto definition = std::make_shared<MysteryDefinition>();
    definition->CodeName = code;
    definition->IconDim = settings.IconDim;
    definition->IconDark = settings.IconDark;
    definition->IconBright = settings.IconBright;
    definition->NpcRef = settings.NpcRef;
    definition->NpcPosition = settings.NpcPosition;
    definition->MapEnvMode = settings.MapEnvMode;
    definition->EnterOnce = settings.EnterOnce;
    definition->Root = graph->Start;
    ValidateStructure(*graph, result);
    // Moved last, since the settings, the root and the validation still need the graph.
    definition->Graph = std::move(graph);
    result.Definition = std::move(definition);
    return result;
}

}  // namespace cb::domain
