#pragma once
// An attack on the player alone that never brings the player below MinRemainHp: its damage is
// the attacker's damage, at most the player's HP (to even) less MinRemainHp; the hit goes
// straight to the player's damage intake under a damage floor. When it could do no damage the
// enemy shows the idle intent instead and does nothing that turn (IDamageFloorSuppressible).

#include <cstdint>
#include <string>
#include <string_view>

#include "domain/creature/IEnemyAction.h"
#include "domain/graph/enemy/ActionNode.h"
#include "domain/graph/enemy/AttackNode.h"

namespace cb::domain {

class BattleSidesFacet;

class CappedAttackNode : public ActionNode, public IDamageFloorSuppressible {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr const char* NameKey = "Code.EnemyAction.CappedAttack.Name";
    static constexpr const char* DescKey = "Code.EnemyAction.CappedAttack.Desc";
    static constexpr float HitInterval = 0.1f;

    CappedAttackNode();

    DamageTier Damage = DamageTier::Weak;
    int32_t MinRemainHp = 1;

    float DamageValue() const { return DamageTierValue(Damage); }
    // 0 without a context, an attacker or a player.
    int32_t CalcFinalDamage(const Creature* attacker, const BattleSidesFacet* context) const;
    bool IsSuppressedByDamageFloor(Creature& creature, IBattleContext* context) const override;
    const IDamageFloorSuppressible* AsDamageFloorSuppressible() const override { return this; }
    // "enemy_intent_capped_{node}_{creature}".
    IntentMarkKey MarkKeyFor(const Creature* creature) const;

protected:
    std::string_view IconName() const override { return "attack"; }
    std::string ActionName(IBattleContext* context) const override;
    std::string ActionDesc(IBattleContext* context) const override;
    void ActionNameInto(IBattleContext* context, std::string& out) const override;
    void ActionDescInto(IBattleContext* context, std::string& out) const override;
    std::string GetScript(Creature& creature, IBattleContext* context) const override;
    void OnProphesy(Creature& creature, IBattleContext* context) override;
    void OnRemoveProphesy(Creature& creature, BattleSidesFacet* sides) override;
    platform::async::Task<void> OnExecuteAsync(Creature& creature, IBattleContext* context, platform::async::CancellationToken ct) override;

private:
    IntentMarkPrefix markPrefix_;
};

}  // namespace cb::domain
