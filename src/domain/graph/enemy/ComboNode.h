#pragma once
// An action that runs several member actions in one turn. Port 0 is the node that follows the
// combo; ports 1..MemberCount are the members in order: the targets that are actions (single
// actions or nested combos); an empty port or one leading to a router is skipped, and no walk
// starts from a member port. Each member's own intents are shown (nested combos flatten).

#include <cstdint>
#include <vector>

#include "domain/creature/IEnemyAction.h"
#include "domain/graph/enemy/MoveNode.h"

namespace cb::domain {

class ComboNode : public MoveNode, public IEnemyAction {
    CB_BEHAVIOR_CLASS()
public:
    int32_t MemberCount = 2;

    MoveNode* GetNext() const override { return ChildAt(0); }
    IEnemyAction* AsAction() override { return this; }

    void PerformProphesy(Creature& creature, IBattleContext* context) override;
    void PerformRemoveProphesy(Creature& creature, BattleSidesFacet* sides) override;
    // The members one after another, each awaited; a member's failure ends the combo with it,
    // and so does the token's cancellation between two members (the combo ends cancelled).
    platform::async::Task<void> PerformExecuteAsync(Creature& creature, IBattleContext* context, platform::async::CancellationToken ct) override;
    void AppendBehaviors(std::vector<IEnemyAction*>& out) override;
    // Those of the first member; no icon and empty texts without members.
    core::IconSpritePtr GetIcon(IBattleContext* context) const override;
    std::string GetDisplayScript(Creature& creature, IBattleContext* context) const override;
    std::string DisplayName(IBattleContext* context) const override;
    std::string Description(IBattleContext* context) const override;

    // The member list, built anew on each use.
    std::vector<IEnemyAction*> ChildActions() const;
};

}  // namespace cb::domain
