#pragma once
// The normal enemy attack: one hit on every creature the enemies may target (the player and the
// living buddies, or only those holding "Taunt" when any does), resolved through the full hit
// path. Its intent shows the attacker-side damage and marks it on the targets' HP bars. With
// an EffectKey the hits land at the effect's hit moments (the battle's effect player).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/graph/enemy/ActionNode.h"
#include "platform/base/Vector.h"

namespace cb::domain {

class BattlePresentationFacet;

enum class DamageTier : int32_t { Weak = 0, Medium = 1, Strong = 2 };
std::string_view ToString(DamageTier tier);
// The tier's damage value, a percentage of the attacker's attack: Medium 75, Strong 100, else 50.
float DamageTierValue(DamageTier tier);

// The attack lunge: along x towards the target, (1, 0, 0) when the two are (nearly) on one spot
// or one line.
Vector3 AttackLungeDirection(const Vector3& from, const Vector3& to);

// "<prefix><node>_", what a node's intent mark keys share whichever enemy they name: written once
// as the node is made (its number never changes), so a key only adds the enemy's number.
class IntentMarkPrefix {
public:
    IntentMarkPrefix(std::string_view prefix, int64_t node);
    std::string_view View() const { return {text_, size_}; }

private:
    friend class IntentMarkKey;
    // The longest prefix in use, a 64-bit number with its sign and the "_"; copied whole, as a
    // fixed block, into every key.
    static constexpr std::size_t kCapacity = 48;
    char text_[kCapacity] = {};
    std::size_t size_ = 0;
};

// "<prefix><node>_<creature>", the key of one node's intent mark for one enemy, written in place:
// an intent is shown and cleared every enemy turn, so no string is built for it.
class IntentMarkKey {
public:
    IntentMarkKey(std::string_view prefix, int64_t node, int64_t creature);
    IntentMarkKey(const IntentMarkPrefix& start, int64_t creature);
    std::string_view View() const { return {text_, size_}; }
    operator std::string_view() const { return View(); }

private:
    // The prefix's block plus a 64-bit number with its sign.
    static constexpr std::size_t kCapacity = IntentMarkPrefix::kCapacity + 24;
    char text_[kCapacity];
    std::size_t size_ = 0;
};

class AttackNode : public ActionNode {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr const char* NameKey = "Code.EnemyAction.Attack.Name";
    static constexpr const char* DescKey = "Code.EnemyAction.Attack.Desc";
    static constexpr const char* NoTargetError = "공격 대상이 없거나 죽어 있습니다";
    static constexpr float HitInterval = 0.1f;
    static constexpr int32_t HitCount = 1;

    AttackNode();

    DamageTier Damage = DamageTier::Weak;
    std::string EffectKey;

    float DamageValue() const { return DamageTierValue(Damage); }
    bool HasAttackEffect() const { return !EffectKey.empty(); }
    int32_t GetDamage(const Creature& creature) const;
    int32_t CalcMarkDamage(const Creature& attacker) const { return GetDamage(attacker); }
    // "enemy_intent_{node}_{creature}": ties a mark to this node acting for one enemy.
    IntentMarkKey MarkKeyFor(const Creature* creature) const;
    // Lands the hits on the targets: at once without EffectKey, else at the effect's hits. The
    // targets are read before it returns (the effect keeps its own copy), so any list will do.
    platform::async::Task<void> PlayAttackEffectAsync(Creature* source, std::span<Creature* const> targets, float damageValue,
                                            BattlePresentationFacet* context, platform::async::CancellationToken ct) const;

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
