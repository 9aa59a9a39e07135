#pragma once
// The base of every node of an enemy move graph. The nodes belong to the loaded graph and are
// shared by every enemy of that kind; walking never changes a node: whatever varies per enemy
// lives in the enemy's MoveRuntimeState, keyed by node.
//
// Ports: a node's out-connections in stored order; port i is the i-th. The graph's reader wires
// them (SetOutputs) after it has read every node with the behaviour contract (root "MoveNode").
//
// Once per turn the enemy picks (Pick on the root): the walk goes from the enemy's cursor
// through routers until it reaches an action, at most MAX_WALK_STEPS nodes; the action stays
// picked until Advance moves the cursor to the node after it. A walk that finds no action (a
// router yields nothing, a port without target, the step limit) logs once per enemy and the
// enemy takes the idle action for that turn: its cursor is then gone, so it idles from then on,
// visibly. The build's graph lint refuses graphs that can get there.

#include <cstdint>
#include <string>
#include <vector>

#include "domain/creature/IMovePicker.h"
#include "domain/creature/MoveRuntimeState.h"
#include "tables/behavior/BehaviorObject.h"

namespace cb::domain {

class IEnemyAction;
class RouterNode;

class MoveNode : public ::cb::tables::BehaviorObject, public IMovePicker {
    CB_BEHAVIOR_ROOT()
public:
    static constexpr int32_t MAX_WALK_STEPS = 64;

    // The enemy's position in its graph, kept under the root node.
    struct CursorState {
        bool Started = false;
        MoveNode* Cursor = nullptr;
        bool Resolved = false;
        MoveNode* ResolvedNode = nullptr;        // where the last walk ended (null: no action)
        IEnemyAction* ResolvedAction = nullptr;  // the chosen action (null: none found)
        bool DeadEndReported = false;            // the walk's failure was logged for this enemy
    };

    // Why a walk ended.
    enum class WalkEnd { Action = 0, NoStart = 1, RouterGaveNone = 2, NotMoveNode = 3, StepLimit = 4 };
    struct WalkResult {
        MoveNode* Node = nullptr;
        IEnemyAction* Action = nullptr;
        WalkEnd End = WalkEnd::NoStart;
        MoveNode* Last = nullptr;  // the last node examined
    };

    MoveNode();
    ~MoveNode() override = default;

    // ---- IMovePicker (called on the root)
    // This turn's action, chosen once per turn; the idle action when the walk found none.
    IEnemyAction* Pick(const MoveContext& context) override;
    // The node itself: nodes are shared, the state is the enemy's.
    IMovePicker* CloneForInstance() override { return this; }
    // Moves the cursor past this turn's action (to none when there was none).
    void Advance(const MoveContext& context) override;

    // The node after this node's action (none for a plain node).
    virtual MoveNode* GetNext() const { return nullptr; }
    // A walk stops at an action (an action node or a combo).
    virtual IEnemyAction* AsAction() { return nullptr; }
    virtual RouterNode* AsRouter() { return nullptr; }

    static WalkResult Walk(MoveNode* start, const MoveContext& context);

    // The target of port i; none for a negative i, a port past the last or without target.
    MoveNode* ChildAt(int32_t port) const;
    const std::vector<MoveNode*>& Outputs() const { return outputs_; }
    void SetOutputs(std::vector<MoveNode*> outputs) { outputs_ = std::move(outputs); }

    // The node's id in its graph document (log lines name it).
    const std::string& NodeId() const { return nodeId_; }
    void SetNodeId(std::string id) { nodeId_ = std::move(id); }
    // A number of its own within the process (preview-mark keys use it).
    int64_t Identity() const { return identity_; }

    // The context's state of type T for a node; without a state store a fresh default each time
    // (kept in `scratch`), so nothing is remembered.
    template <class T>
    static T& StateFor(const MoveContext& context, const MoveNode& node, T& scratch) {
        if (context.State) return context.State->Get<T>(&node);
        scratch = T{};
        return scratch;
    }

private:
    void ReportNoAction(const MoveContext& context, CursorState& state, const WalkResult& walk) const;

    std::vector<MoveNode*> outputs_;
    std::string nodeId_;
    int64_t identity_ = 0;
};

}  // namespace cb::domain
