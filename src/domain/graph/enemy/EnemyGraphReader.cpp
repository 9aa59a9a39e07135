/*
 * Turns a loaded graph into the definition its enemies share, after refusing graphs that have no
 * usable start or a combo nested in itself. Conversion stops at the first failed check and then
 * leaves Definition null. The nesting search follows combo member ports only and leaves out port
 * 0, so a move sequence that returns to a combo is not refused here.
 */
#include "domain/graph/enemy/EnemyGraphReader.h"

#include <algorithm>

#include "domain/graph/enemy/ComboNode.h"
#include "domain/graph/model/GraphHeadCheck.h"

namespace cb::domain {

std::vector<std::string> EnemyGraphReader::SelfContainingCombos(const EnemyGraph& graph) {
    std::vector<std::string> ids;
    for (const auto& node : graph.Nodes) {
        const auto* combo = dynamic_cast<const ComboNode*>(node.get());
        if (!combo) continue;
        // Over member ports only, looking for the combo itself (without recursion: member
        // chains may be long).
        std::vector<const ComboNode*> seen, todo{combo};
        bool found = false;
        // With A holding B, and B and C holding each other, the search from A ends because B and C
        // are queued once each; A is not reported, B and C are.
        while (!todo.empty() && !found) {
            const ComboNode* from = todo.back();
            todo.pop_back();
            for (int32_t port = 1; port <= from->MemberCount && !found; ++port) {
                const auto* member = dynamic_cast<const ComboNode*>(from->ChildAt(port));
                if (!member) continue;
                if (member == combo) found = true;
                else if (std::find(seen.begin(), seen.end(), member) == seen.end()) {
                    seen.push_back(member);
                    todo.push_back(member);
                }
            }
        }
        if (found) ids.push_back(combo->NodeId());
    }
    return ids;
}

EnemyGraphReader::Conversion EnemyGraphReader::Convert(std::shared_ptr<EnemyGraph> graph, const std::string& code) {
    Conversion result;
    if (!CheckGraphHead(graph.get(), code, "prime(root) 노드 없음 — 노드 하나를 Make Start로 지정해야 함", "MoveNode", result.Errors)) return result;
    if (const auto combos = SelfContainingCombos(*graph); !combos.empty()) {
        result.Errors.push_back("'" + code + "': combo '" + combos.front() + "' contains itself through its member ports");
        return result;
    }
    auto definition = std::make_shared<EnemyDefinition>();
    definition->CodeName = code;
    definition->DisplayNameKey = graph->Settings().DisplayNameKey;
    definition->Settings = graph->SharedSettings();
    definition->Root = graph->Start;
    definition->AnimationMap = CreatureAnimationMap::Default();
    // Moved last, since the lines above still read the graph; the definition's share keeps the
    // nodes behind Root alive.
    definition->Graph = std::move(graph);
    result.Definition = std::move(definition);
    return result;
}

}  // namespace cb::domain
