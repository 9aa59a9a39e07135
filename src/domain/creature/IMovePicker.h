#pragma once
// A node of an enemy's move graph as the enemy drives it (the graph subsystem implements the
// nodes). Pick walks from the enemy's cursor to the next action and remembers it until Advance.

namespace cb::domain {

class Enemy;
class IBattleContext;
class IEnemyAction;
class MoveRuntimeState;

struct MoveContext {
    ::cb::domain::Enemy* Enemy = nullptr;
    IBattleContext* GameContext = nullptr;
    MoveRuntimeState* State = nullptr;
};

class IMovePicker {
public:
    virtual ~IMovePicker() = default;
    // The action at the enemy's cursor (the same one until Advance), or null.
    virtual IEnemyAction* Pick(const MoveContext& context) = 0;
    // Moves the cursor past the remembered action and forgets the pick; nothing without a pick.
    virtual void Advance(const MoveContext& context) = 0;
    // The node an enemy holds as its root (nodes are shared; per-enemy state lives in the state).
    virtual IMovePicker* CloneForInstance() = 0;
};

}  // namespace cb::domain
