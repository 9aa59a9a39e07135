#pragma once
// An enemy action that puts a buff of the buff table on the acting enemy or its fellow enemies
// (Target) and plays the cast motion. Its intent shows the buff's icon and the stacks; its name
// and description are the buff's own (fallback texts when the code names no buff).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "domain/graph/enemy/ActionNode.h"

namespace cb::domain {

enum class EnemyBuffTarget : int32_t { Self = 0, LowestHp = 1, All = 2 };
std::string_view ToString(EnemyBuffTarget target);

class BuffNode : public ActionNode {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr const char* NameKey = "Code.EnemyAction.Buff.Name";
    static constexpr const char* DescKey = "Code.EnemyAction.Buff.Desc";

    std::string Buff;
    int32_t Count = 1;
    EnemyBuffTarget Target = EnemyBuffTarget::Self;

    core::IconSpritePtr GetIcon(IBattleContext* context) const override;
    // LowestHp: the living enemy with the lowest current HP (the earliest on ties); All: every
    // living enemy; Self (and any other value): the acting enemy.
    std::vector<Creature*> GetTargets(Creature& actor, IBattleContext* context) const;
    // The cast motion: the creature's buff state, completing at its end (quietly when cancelled).
    static platform::async::Task<void> PlayCastMotionAsync(Creature& creature, platform::async::CancellationToken ct);

protected:
    std::string ActionName(IBattleContext* context) const override;
    std::string ActionDesc(IBattleContext* context) const override;
    std::string GetScript(Creature& creature, IBattleContext* context) const override;
    platform::async::Task<void> OnExecuteAsync(Creature& creature, IBattleContext* context, platform::async::CancellationToken ct) override;
};

// An enemy action that puts a buff (as a rule a harmful one) on the creatures the enemies may
// target, through each receiver's own buff list; no cast motion.
class DebuffNode : public ActionNode {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr const char* NameKey = "Code.EnemyAction.Debuff.Name";
    static constexpr const char* DescKey = "Code.EnemyAction.Debuff.Desc";

    std::string Buff;
    int32_t Count = 1;

    core::IconSpritePtr GetIcon(IBattleContext* context) const override;

protected:
    std::string ActionName(IBattleContext* context) const override;
    std::string ActionDesc(IBattleContext* context) const override;
    std::string GetScript(Creature& creature, IBattleContext* context) const override;
    platform::async::Task<void> OnExecuteAsync(Creature& creature, IBattleContext* context, platform::async::CancellationToken ct) override;
};

}  // namespace cb::domain
