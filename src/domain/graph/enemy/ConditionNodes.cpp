/*
 * Supplies the conditions an enemy's graph can branch on: living enemies, HP, buff stacks and the
 * turn count. Each Evaluate reads one number from the enemy, the player or the battle and passes
 * it to CompareOpHelper with the node's own operator and limit. Missing input returns false before
 * the comparison, so a condition such as Less does not hold by default. Evaluate changes no field
 * of its node, so the answer follows the state at the moment of the call. Each StaticClass lists
 * the fields that its Evaluate reads.
 */
#include "domain/graph/enemy/ConditionNodes.h"

#include <algorithm>

#include "domain/context/IBattleQueue.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/graph/enemy/EnemyGraphEnumNames.h"
#include "domain/graph/enemy/EnemyRoom.h"

namespace cb::domain {

namespace tb = ::cb::tables;

// The description is built on the first call and kept until the program exits, so callers may hold
// the returned reference.
const tb::BehaviorClassInfo& IfAllyAliveNode::StaticClass() {
    static const tb::BehaviorClassInfo info = tb::BehaviorClassBuilder<IfAllyAliveNode>("IfAllyAliveNode", "cb::domain::IfAllyAliveNode")
                                                  .Root(MoveNode::StaticRoot())
                                                  .Field("Compare", &IfAllyAliveNode::Compare)
                                                  .Field("Threshold", &IfAllyAliveNode::Threshold)
                                                  .Field("ExcludeSelf", &IfAllyAliveNode::ExcludeSelf)
                                                  .Build();
    return info;
}

// With three living enemies, the acting one among them, ExcludeSelf makes the count 2;
// GreaterEqual 2 then holds and GreaterEqual 3 does not.
bool IfAllyAliveNode::Evaluate(Creature* enemy, IBattleContext* context) const {
    if (!context) return false;
    // Kept as a named local because the reference taken from it below is used until the count is
    // done.
    const EnemyRoom::AliveList living(context);
    const std::vector<Creature*>& alive = living.Get();
    auto count = static_cast<int32_t>(alive.size());
    // One is taken off only if the acting enemy is really in the list. If it is no longer among
    // the living, two living fellows must still count as 2, not 1.
    if (ExcludeSelf && enemy && std::find(alive.begin(), alive.end(), enemy) != alive.end()) --count;
    return CompareOpHelper::Compare(count, Compare, Threshold);
}

const tb::BehaviorClassInfo& IfHpPercentNode::StaticClass() {
    static const tb::BehaviorClassInfo info = tb::BehaviorClassBuilder<IfHpPercentNode>("IfHpPercentNode", "cb::domain::IfHpPercentNode")
                                                  .Root(MoveNode::StaticRoot())
                                                  .Field("Compare", &IfHpPercentNode::Compare)
                                                  .Field("Threshold", &IfHpPercentNode::Threshold)
                                                  .Build();
    return info;
}

// HpValue is compared as it comes, with no conversion here, so Threshold has to be on the same
// scale. The battle is not needed, and a null context makes no difference.
bool IfHpPercentNode::Evaluate(Creature* enemy, IBattleContext*) const {
    if (!enemy) return false;
    return CompareOpHelper::Compare(enemy->HpValue(), Compare, Threshold);
}

const tb::BehaviorClassInfo& IfPlayerHasBuffNode::StaticClass() {
    static const tb::BehaviorClassInfo info =
        tb::BehaviorClassBuilder<IfPlayerHasBuffNode>("IfPlayerHasBuffNode", "cb::domain::IfPlayerHasBuffNode")
            .Root(MoveNode::StaticRoot())
            .Field("Buff", &IfPlayerHasBuffNode::Buff)
            .Field("Compare", &IfPlayerHasBuffNode::Compare)
            .Field("Count", &IfPlayerHasBuffNode::Count)
            .Build();
    return info;
}

// An empty buff code fails the condition whatever the operator: LessEqual 0 does not hold either,
// though no stacks were looked up. Otherwise the stack number itself is compared, so the condition
// can also ask for few stacks, not just for the buff's presence.
bool IfPlayerHasBuffNode::Evaluate(Creature*, IBattleContext* context) const {
    if (!context || Buff.empty()) return false;
    Creature* player = context->Player();
    if (!player) return false;
    return CompareOpHelper::Compare(player->BuffHandler().GetStack(Buff), Compare, Count);
}

const tb::BehaviorClassInfo& IfPlayerHpPercentNode::StaticClass() {
    static const tb::BehaviorClassInfo info =
        tb::BehaviorClassBuilder<IfPlayerHpPercentNode>("IfPlayerHpPercentNode", "cb::domain::IfPlayerHpPercentNode")
            .Root(MoveNode::StaticRoot())
            .Field("Compare", &IfPlayerHpPercentNode::Compare)
            .Field("Threshold", &IfPlayerHpPercentNode::Threshold)
            .Build();
    return info;
}

// Only the player's presence is checked, not whether the player is alive, so a fallen player who
// is still in the context is compared like any other.
bool IfPlayerHpPercentNode::Evaluate(Creature*, IBattleContext* context) const {
    if (!context) return false;
    Creature* player = context->Player();
    if (!player) return false;
    return CompareOpHelper::Compare(player->HpValue(), Compare, Threshold);
}

const tb::BehaviorClassInfo& IfSelfHasBuffNode::StaticClass() {
    static const tb::BehaviorClassInfo info = tb::BehaviorClassBuilder<IfSelfHasBuffNode>("IfSelfHasBuffNode", "cb::domain::IfSelfHasBuffNode")
                                                  .Root(MoveNode::StaticRoot())
                                                  .Field("Buff", &IfSelfHasBuffNode::Buff)
                                                  .Field("Compare", &IfSelfHasBuffNode::Compare)
                                                  .Field("Count", &IfSelfHasBuffNode::Count)
                                                  .Build();
    return info;
}

// Reads the acting enemy's own buff handler, so it works without a battle; a missing enemy or an
// empty code fails the condition before the stacks are read.
bool IfSelfHasBuffNode::Evaluate(Creature* enemy, IBattleContext*) const {
    if (!enemy || Buff.empty()) return false;
    return CompareOpHelper::Compare(enemy->BuffHandler().GetStack(Buff), Compare, Count);
}

const tb::BehaviorClassInfo& IfTurnCountNode::StaticClass() {
    static const tb::BehaviorClassInfo info = tb::BehaviorClassBuilder<IfTurnCountNode>("IfTurnCountNode", "cb::domain::IfTurnCountNode")
                                                  .Root(MoveNode::StaticRoot())
                                                  .Field("Compare", &IfTurnCountNode::Compare)
                                                  .Field("Threshold", &IfTurnCountNode::Threshold)
                                                  .Build();
    return info;
}

// The context can be there without a battle handler, so both are tested before the count is read.
// With GreaterEqual and Threshold 3, a turn count of 2 fails and 3 or more holds; Equal would hold
// at 3 alone.
bool IfTurnCountNode::Evaluate(Creature*, IBattleContext* context) const {
    if (!context || !context->BattleHandler()) return false;
    return CompareOpHelper::Compare(context->BattleHandler()->TurnCount(), Compare, Threshold);
}

}  // namespace cb::domain
