/*
 * Makes the node classes and the settings block of mystery graphs known to a behaviour registry,
 * which MysteryGraph::FromDocument then reads documents with. It has to run on a registry before
 * that registry is used to read such a graph.
 */
#include "domain/graph/mystery/MysteryGraphRegistration.h"

#include "domain/graph/mystery/MRNode.h"
#include "domain/graph/mystery/MysteryCardEffects.h"
#include "domain/graph/mystery/MysteryConditions.h"
#include "domain/graph/mystery/MysteryEffects.h"
#include "domain/graph/mystery/MysteryRelicEffects.h"
#include "domain/graph/mystery/MysteryRunEffects.h"
#include "domain/graph/mystery/MysteryGraph.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::domain {

// The result is true only if every registration succeeded. A refusal does not stop the rest, so
// after false the registry may be partly filled.
bool RegisterMysteryGraphNodes(::cb::tables::BehaviorTypeRegistry& registry) {
    // The root comes first, ahead of the classes that belong under it.
    bool ok = registry.RegisterRoot(MRNode::StaticRoot());
    // A new node class has to be added to this list to be registered here. The pointers lead to
    // static class infos, which outlive the call.
    for (const auto* info : {&MRDialogueNode::StaticClass(), &MRNarrationNode::StaticClass(), &MRChoiceNode::StaticClass(),
                             &MRComboNode::StaticClass(), &MRRandomNode::StaticClass(), &MRLoopNode::StaticClass(),
                             // effects
                             &MREffNoneNode::StaticClass(), &MREffHealNode::StaticClass(), &MREffHpCostNode::StaticClass(),
                             &MREffMaxHpNode::StaticClass(), &MREffCardChangeNode::StaticClass(), &MREffCardChangeCostNode::StaticClass(),
                             &MREffCardChangeKeywordNode::StaticClass(), &MREffCardEnhanceNode::StaticClass(),
                             &MREffCardRemoveNode::StaticClass(), &MREffCardObtainNode::StaticClass(), &MREffCardSelectNode::StaticClass(),
                             &MREffRemoveCardNode::StaticClass(), &MREffRelicObtainNode::StaticClass(),
                             &MREffRelicObtainRandomNode::StaticClass(), &MREffRemoveRelicNode::StaticClass(),
                             &MREffCurrencyNode::StaticClass(), &MREffCurrencyCostNode::StaticClass(), &MREffHandsNode::StaticClass(),
                             &MREffManaNode::StaticClass(), &MREffSetMysteryRoomNode::StaticClass(),
                             // conditions
                             &MRIfHpPercentNode::StaticClass(), &MRIfGoldNode::StaticClass(), &MRIfHasRelicNode::StaticClass(),
                             &MRIfHasCardNode::StaticClass()})
        ok &= registry.Register(*info);
    // The settings derive from BehaviorObject and not from MRNode, so they are registered apart
    // from the nodes.
    ok &= registry.RegisterPlain(MysteryGraphSettings::StaticClass());
    return ok;
}

}  // namespace cb::domain
