#pragma once
// What an enemy does instead of an attack a damage floor makes pointless: nothing. One shared
// instance; its intent shows the "Idle" icon of the "EnemyBehavior" atlas.

#include "domain/creature/IEnemyAction.h"

namespace cb::domain {

class DamageFloorIdleAction final : public IEnemyAction {
public:
    static constexpr const char* NameKey = "Code.EnemyAction.Idle.Name";
    static constexpr const char* DescKey = "Code.EnemyAction.Idle.Desc";

    static DamageFloorIdleAction& Instance();

    void PerformProphesy(Creature&, IBattleContext*) override {}
    void PerformRemoveProphesy(Creature&, BattleSidesFacet*) override {}
    platform::async::Task<void> PerformExecuteAsync(Creature&, IBattleContext*, platform::async::CancellationToken) override {
        return platform::async::Task<void>::CompletedTask();
    }
    void AppendBehaviors(std::vector<IEnemyAction*>& out) override { out.push_back(this); }
    core::IconSpritePtr GetIcon(IBattleContext*) const override;
    std::string GetDisplayScript(Creature&, IBattleContext*) const override { return {}; }
    std::string DisplayName(IBattleContext* context) const override;
    std::string Description(IBattleContext* context) const override;
};

}  // namespace cb::domain
