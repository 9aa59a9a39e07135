#pragma once
// An enemy action that restores Value percent of max HP to the living enemy with the lowest HP
// percentage (the earliest on ties; the acting enemy competes like the others), then plays the
// battle's heal effect on it.

#include <string>
#include <string_view>

#include "domain/graph/enemy/ActionNode.h"

namespace cb::domain {

class HealNode : public ActionNode {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr const char* NameKey = "Code.EnemyAction.Heal.Name";
    static constexpr const char* DescKey = "Code.EnemyAction.Heal.Desc";

    float Value = 0;

    // The target's ChangeHp by its max HP x value percent.
    static void HpRecovery(Creature& target, float value);

protected:
    std::string_view IconName() const override { return "Regen"; }
    std::string ActionName(IBattleContext* context) const override;
    std::string ActionDesc(IBattleContext* context) const override;
    void ActionNameInto(IBattleContext* context, std::string& out) const override;
    void ActionDescInto(IBattleContext* context, std::string& out) const override;
    // Value with "{0}%" (30 gives "30%").
    std::string GetScript(Creature& creature, IBattleContext* context) const override;
    platform::async::Task<void> OnExecuteAsync(Creature& creature, IBattleContext* context, platform::async::CancellationToken ct) override;
};

}  // namespace cb::domain
