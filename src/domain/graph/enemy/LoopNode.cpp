/*
 * Chooses between a loop's body and its exit by counting visits in the state that StateFor finds
 * for the enemy and this node.
 */
#include "domain/graph/enemy/LoopNode.h"

#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& LoopNode::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info = ::cb::tables::BehaviorClassBuilder<LoopNode>("LoopNode", "cb::domain::LoopNode")
                                                            .Root(MoveNode::StaticRoot())
                                                            .Field("Times", &LoopNode::Times)
                                                            .Build();
    return info;
}

MoveNode* LoopNode::RouteNext(const MoveContext& context) {
    if (Times < 1) return ChildAt(0);
    State scratch;
    State& state = StateFor(context, *this, scratch);
    // With Times 3, the first three visits raise Count to 1, 2 and 3 and take port 0; the fourth
    // reaches 4, resets it and takes port 1.
    if (++state.Count > Times) {
        state.Count = 0;
        return ChildAt(1);
    }
    return ChildAt(0);
}

}  // namespace cb::domain
