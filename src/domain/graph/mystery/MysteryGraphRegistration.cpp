#include "domain/graph/mystery/MysteryGraphRegistration.h"

#include "domain/graph/mystery/MRNode.h"
#include "domain/graph/mystery/MysteryConditions.h"
#include "domain/graph/mystery/MysteryEffects.h"
#include "domain/graph/mystery/MysteryGraph.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::domain {

bool RegisterMysteryGraphNodes(::cb::tables::BehaviorTypeRegistry& registry) {
    bool ok = registry.RegisterRoot(MRNode::StaticRoot());
    for (const auto* info : {&MRDialogueNode::StaticClass(), &MRNarrationNode::StaticClass(), &MRChoiceNode::StaticClass(),
                             &MRComboNode::StaticClass(), &MRRandomNode::StaticClass(), &MRLoopNode::StaticClass(),
                             &MREffNoneNode::StaticClass(), &MREffHealNode::StaticClass(), &MREffHpCostNode::StaticClass(),
                             &MRIfHpPercentNode::StaticClass(), &MRIfGoldNode::StaticClass()})
        ok &= registry.Register(*info);
    ok &= registry.RegisterPlain(MysteryGraphSettings::StaticClass());
    return ok;
}

}  // namespace cb::domain
