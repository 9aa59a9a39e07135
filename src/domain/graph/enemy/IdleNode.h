/*
 * Declares an enemy action whose execution finishes at once and touches neither the creature nor
 * the battle, leaving only its icon, name and description to show.
 */
#pragma once
// An enemy action that does nothing (the intent shows the "Idle" icon).

#include <string>
#include <string_view>

#include "domain/graph/enemy/ActionNode.h"

namespace cb::domain {

class IdleNode : public ActionNode {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr const char* NameKey = "Code.EnemyAction.Idle.Name";
    static constexpr const char* DescKey = "Code.EnemyAction.Idle.Desc";

protected:
    std::string_view IconName() const override { return "Idle"; }
    std::string ActionName(IBattleContext* context) const override;
    std::string ActionDesc(IBattleContext* context) const override;
    void ActionNameInto(IBattleContext* context, std::string& out) const override;
    void ActionDescInto(IBattleContext* context, std::string& out) const override;
    // Not a coroutine: it hands back a task that is already complete, so whoever awaits it has
    // nothing to wait for.
    platform::async::Task<void> OnExecuteAsync(Creature&, IBattleContext*, platform::async::CancellationToken) override {
        return platform::async::Task<void>::CompletedTask();
    }
};

}  // namespace cb::domain
