/*
 * Drives an enemy through its graph with two alternating calls on the root: Pick turns the cursor
 * into an action by way of Walk and stores the outcome, and Advance uses that outcome to place the
 * cursor for the next turn. Walk only returns a result and leaves the cursor alone, but the
 * routers it passes may change their own state. A failed walk becomes the idle action.
 */
#include "domain/graph/enemy/MoveNode.h"

#include <atomic>

#include "domain/creature/DamageFloorIdleAction.h"
#include "domain/creature/Enemy.h"
#include "domain/graph/enemy/RouterNode.h"
#include "platform/base/Log.h"

namespace cb::domain {

const ::cb::tables::BehaviorRootInfo& MoveNode::StaticRoot() {
    static const ::cb::tables::BehaviorRootInfo root{"MoveNode", false};
    return root;
}

namespace {
int64_t NextIdentity() {
    // Relaxed order is enough, as only the uniqueness of each number matters and no other memory
    // is published through it.
    static std::atomic<int64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

const char* EndText(MoveNode::WalkEnd end) {
    switch (end) {
        case MoveNode::WalkEnd::NoStart: return "the cursor is on no node (the path ended after an action without a next node)";
        case MoveNode::WalkEnd::RouterGaveNone: return "a router gave no node (an empty port, no slots, or every slot blocked)";
        case MoveNode::WalkEnd::NotMoveNode: return "the walk reached a node that is neither an action nor a router";
        case MoveNode::WalkEnd::StepLimit: return "the walk passed 64 nodes without reaching an action";
        case MoveNode::WalkEnd::Action: break;
    }
    return "";
}
}  // namespace

MoveNode::MoveNode() : identity_(NextIdentity()) {}

MoveNode* MoveNode::ChildAt(int32_t port) const {
    if (port < 0 || static_cast<size_t>(port) >= outputs_.size()) return nullptr;
    return outputs_[static_cast<size_t>(port)];
}

MoveNode::WalkResult MoveNode::Walk(MoveNode* start, const MoveContext& context) {
    WalkResult result;
    if (!start) return result;
    MoveNode* node = start;
    for (int32_t step = 1;; ++step) {
        result.Last = node;
        if (IEnemyAction* action = node->AsAction()) {
            result.Node = node;
            result.Action = action;
            result.End = WalkEnd::Action;
            return result;
        }
        RouterNode* router = node->AsRouter();
        if (!router) {
            result.End = WalkEnd::NotMoveNode;
            return result;
        }
        // The last router still routes (its counters and draws happen); its answer is dropped.
        MoveNode* next = router->RouteNext(context);
        // The 64th node may still be an action, which returns above; a 64th router routes once and
        // then ends the walk. This also stops graphs whose routers only lead to one another.
        if (step >= MAX_WALK_STEPS) {
            result.End = WalkEnd::StepLimit;
            return result;
        }
        if (!next) {
            result.End = WalkEnd::RouterGaveNone;
            return result;
        }
        node = next;
    }
}

IEnemyAction* MoveNode::Pick(const MoveContext& context) {
    CursorState scratch;
    CursorState& state = StateFor(context, *this, scratch);
    // Started is kept apart from Cursor because a null cursor later means that the path has ended;
    // testing the cursor instead would restart the graph at the root.
    if (!state.Started) {
        state.Cursor = this;
        state.Started = true;
    }
    // Walking again would count loops and draw random slots a second time, so further picks before
    // Advance return the stored result, a failed one included.
    if (!state.Resolved) {
        const WalkResult walk = Walk(state.Cursor, context);
        state.ResolvedNode = walk.Node;
        state.ResolvedAction = walk.Action;
        state.Resolved = true;
        if (!walk.Action) ReportNoAction(context, state, walk);
    }
    return state.ResolvedAction ? state.ResolvedAction : &DamageFloorIdleAction::Instance();
}

void MoveNode::Advance(const MoveContext& context) {
    CursorState scratch;
    CursorState& state = StateFor(context, *this, scratch);
    // Without a Pick since the last Advance nothing is resolved, so the cursor becomes null and
    // the next Pick yields the idle action.
    state.Cursor = state.Resolved && state.ResolvedNode ? state.ResolvedNode->GetNext() : nullptr;
    state.Resolved = false;
}

void MoveNode::ReportNoAction(const MoveContext& context, CursorState& state, const WalkResult& walk) const {
    if (state.DeadEndReported) return;
    state.DeadEndReported = true;
    const std::string code = context.Enemy ? context.Enemy->EnemyTypeCode : std::string();
    std::string line = "[MoveNode] enemy '" + code + "': no action found: " + EndText(walk.End);
    if (walk.Last && !walk.Last->NodeId().empty()) line += " (at node '" + walk.Last->NodeId() + "')";
    line += "; it idles from now on";
    log::Warning(line);
}

}  // namespace cb::domain
