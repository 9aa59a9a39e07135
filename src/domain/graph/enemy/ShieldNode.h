#pragma once
// An enemy action that gives the acting enemy a shield of Value percent of its max HP (before
// the holder's shield multiplier); the intent shows the amount to the nearest integer.

#include <string>
#include <string_view>

#include "domain/graph/enemy/ActionNode.h"

namespace cb::domain {

class ShieldNode : public ActionNode {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr const char* NameKey = "Code.EnemyAction.Shield.Name";
    static constexpr const char* DescKey = "Code.EnemyAction.Shield.Desc";

    float Value = 0;

    float ShieldAmount(const Creature& creature) const;

protected:
    std::string_view IconName() const override { return "Guard"; }
    std::string ActionName(IBattleContext* context) const override;
    std::string ActionDesc(IBattleContext* context) const override;
    void ActionNameInto(IBattleContext* context, std::string& out) const override;
    void ActionDescInto(IBattleContext* context, std::string& out) const override;
    std::string GetScript(Creature& creature, IBattleContext* context) const override;
    platform::async::Task<void> OnExecuteAsync(Creature& creature, IBattleContext* context, platform::async::CancellationToken ct) override;
};

}  // namespace cb::domain
