/*
 * Makes the node and settings classes of enemy graphs known to a behaviour registry, so that
 * documents can be read into them. The move node classes go in under their root, and the classes
 * without a type tag go in as plain ones. A new node class must be added to the first list before
 * a graph can use it.
 */
#include "domain/graph/enemy/EnemyGraphRegistration.h"

#include "domain/graph/enemy/AttackNode.h"
#include "domain/graph/enemy/BuffNode.h"
#include "domain/graph/enemy/CappedAttackNode.h"
#include "domain/graph/enemy/ComboNode.h"
#include "domain/graph/enemy/ConditionNodes.h"
#include "domain/graph/enemy/EnemyGraphSettings.h"
#include "domain/graph/enemy/HealNode.h"
#include "domain/graph/enemy/IdleNode.h"
#include "domain/graph/enemy/InsertCardNode.h"
#include "domain/graph/enemy/LoopNode.h"
#include "domain/graph/enemy/RandomNode.h"
#include "domain/graph/enemy/ShieldNode.h"
#include "domain/graph/enemy/SummonNode.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::domain {

bool RegisterEnemyGraphNodes(::cb::tables::BehaviorTypeRegistry& registry) {
    bool ok = registry.RegisterRoot(MoveNode::StaticRoot());
    // The result is gathered with &=, which does not short-circuit: a refused class does not stop
    // the rest from being registered.
    for (const auto* info : {&ComboNode::StaticClass(), &IfAllyAliveNode::StaticClass(), &IfHpPercentNode::StaticClass(),
                             &IfPlayerHasBuffNode::StaticClass(), &IfPlayerHpPercentNode::StaticClass(), &IfSelfHasBuffNode::StaticClass(),
                             &IfTurnCountNode::StaticClass(), &LoopNode::StaticClass(), &RandomNode::StaticClass(), &AttackNode::StaticClass(),
                             &CappedAttackNode::StaticClass(), &BuffNode::StaticClass(), &DebuffNode::StaticClass(), &HealNode::StaticClass(),
                             &ShieldNode::StaticClass(), &SummonNode::StaticClass(), &InsertCardNode::StaticClass(), &IdleNode::StaticClass()})
        ok &= registry.Register(*info);
    // Read without a "$type": the place they are read from already settles which class to expect.
    for (const auto* info : {&RandomNode::Slot::StaticClass(), &EnemyGraphSettings::StaticClass(), &EnemyAppearance::StaticClass(),
                             &EnemyAppearanceVariant::StaticClass(), &EnemyStatBonus::StaticClass()})
        ok &= registry.RegisterPlain(*info);
    return ok;
}

}  // namespace cb::domain
