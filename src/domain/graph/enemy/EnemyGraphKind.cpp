/*
 * Reads an enemy graph for the lint and gives back one shape per document node, with its role and
 * ports for the general checks. The graph is built and converted the way a battle load does it, so
 * conversion errors become findings; then each node is classed by its runtime type. For a random
 * router it also works out, from the slot limits and without simulating any routing, whether the
 * slots can all be blocked at once.
 */
#include "domain/graph/enemy/EnemyGraphKind.h"

#include <algorithm>

#include "domain/graph/enemy/ComboNode.h"
#include "domain/graph/enemy/ConditionNode.h"
#include "domain/graph/enemy/EnemyGraph.h"
#include "domain/graph/enemy/EnemyGraphReader.h"
#include "domain/graph/enemy/LoopNode.h"
#include "domain/graph/enemy/RandomNode.h"

namespace cb::domain {

std::string_view EnemyGraphKind::Name() const { return EnemyGraph::KIND; }

bool EnemyGraphKind::CanRunOut(const RandomNode& node) {
    // Slots that can be picked without end, each with how many routings it sits out after a pick.
    std::vector<int32_t> blocks;
    for (const auto& slot : node.Slots) {
        // Weightless and use-limited slots are left out, as they cannot be counted on in a long
        // run. A Cooldown of 3 blocks for 2 routings, CannotRepeat for at least 1, and a slot with
        // neither for 0.
        if (slot.Weight <= 0 || slot.Repeat == RepeatRule::UseOnlyOnce || slot.MaxTimes >= 1) continue;
        blocks.push_back(std::max(slot.Cooldown - 1, slot.Repeat == RepeatRule::CannotRepeat ? 1 : 0));
    }
    // All of them are blocked at once when each can have been picked at a different one of the
    // routings just before, within its own blocking span: sorted, the j-th must span j or more.
    std::sort(blocks.begin(), blocks.end());
    // Two CannotRepeat slots give 1, 1: the second would need 2, so one slot stays free. Cooldowns
    // 2 and 3 give 1, 2, and both can be blocked together. With no lasting slot the loop is
    // skipped and the answer is true.
    for (size_t j = 0; j < blocks.size(); ++j)
        if (blocks[j] < static_cast<int32_t>(j + 1)) return false;
    return true;
}

GraphShape EnemyGraphKind::Check(const GraphDocument& document, GraphFindings& findings) const {
    std::shared_ptr<EnemyGraph> graph = EnemyGraph::FromDocument(document, registry_, findings);
    const auto converted = EnemyGraphReader::Convert(graph, document.Name);
    for (const std::string& error : converted.Errors) findings.Error(document.File, "", error);

    GraphShape shape;
    for (size_t i = 0; i < graph->Nodes.size(); ++i) {
        MoveNode* node = graph->Nodes[i].get();
        const std::string& id = document.Nodes[i].Id;
        GraphNodeShape nodeShape;
        if (!node) {
            nodeShape.Role = GraphNodeRole::Foreign;
        } else if (auto* combo = dynamic_cast<ComboNode*>(node)) {
            nodeShape.Ports.push_back({"next", true, true});
            int32_t members = 0;
            for (int32_t port = 1; port <= combo->MemberCount; ++port) {
                nodeShape.Ports.push_back({"member " + std::to_string(port), false, false});
                MoveNode* member = combo->ChildAt(port);
                // An unwired member port is passed over silently; a router is warned about and not
                // counted, so a combo with only router members gets both warnings.
                if (member && !member->AsAction())
                    findings.Warning(document.File, id, "member port " + std::to_string(port) + " leads to a router; it is skipped");
                if (member && member->AsAction()) ++members;
            }
            if (members == 0) findings.Warning(document.File, id, "the combo has no member actions: it shows nothing and does nothing");
        } else if (node->AsAction()) {
            nodeShape.Ports.push_back({"next", true, true});
        } else if (dynamic_cast<ConditionNode*>(node)) {
            nodeShape.Role = GraphNodeRole::Route;
            nodeShape.Ports = {{"true", true, true}, {"false", true, true}};
        } else if (auto* loop = dynamic_cast<LoopNode*>(node)) {
            // With Times 0 the exit is optional, as the loop never leaves its body; with Times 2
            // it is required.
            const bool endless = loop->Times < 1;
            nodeShape.Role = endless ? GraphNodeRole::Route : GraphNodeRole::StatefulRoute;
            nodeShape.Ports = {{"body", true, true}, {"exit", !endless, true}};
        } else if (auto* random = dynamic_cast<RandomNode*>(node)) {
            nodeShape.Role = GraphNodeRole::StatefulRoute;
            for (size_t slot = 0; slot < random->Slots.size(); ++slot) nodeShape.Ports.push_back({"slot " + std::to_string(slot), true, true});
            // Tested first because CanRunOut is also true for an empty list, which has its own
            // message.
            if (random->Slots.empty())
                findings.Error(document.File, id, "the random router has no slots: a walk through it ends without an action");
            else if (CanRunOut(*random))
                findings.Error(document.File, id,
                               "the random router can run out of slots (use limits, cooldowns, no repeats): a walk through it then ends "
                               "without an action");
        } else {
            nodeShape.Role = GraphNodeRole::Foreign;
            findings.Error(document.File, id, "'" + document.Nodes[i].Type + "' is neither an action nor a router");
        }
        shape.Nodes.push_back(std::move(nodeShape));
    }
    return shape;
}

}  // namespace cb::domain
