#pragma once
// Raises max HP by "value" percent per step ("count", 1 when absent), capped at "maxValue",
// as a keyed bonus "RelicsBhHpMax_" + relic code on the Hp stat, for the player or every ally.
// The percent is taken of the max HP without any max-HP relic bonus, so raises and lowerings
// add up instead of compounding; re-applying sets the bonus anew, never doubles it. The end step
// removes the bonus from everyone who got it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/card/CardBhCount.h"
#include "domain/relic/IRelicsDynamicBonus.h"
#include "domain/relic/RelicsBehavior.h"
#include "platform/engine/Ref.h"

namespace cb::core {
class Stat;
}

namespace cb::domain {

class RelicsBhHpMax final : public RelicsBehavior, public IRelicsDynamicBonus {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr const char* KeyPrefix = "RelicsBhHpMax_";

    RelicsBhHpMax() = default;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    void ApplyToNewAlly(Relics& relics, Creature& ally) override;
    bool OnEnd(Relics& relics, IBattleContext* context) override;

    bool IsDynamic() const override;
    int32_t CurrentSteps(const CountSources& battle) const override;
    float CurrentBonus(const CountSources& battle) const override;

    // Sets the target's bonus for the current percent (the last one resolved in battle when no
    // context is given).
    void ApplyHpMax(const Relics& relics, Creature* target, IBattleContext* context);
    std::string GetBonusKey(const Relics& relics) const;
    static std::string BonusKeyFor(std::string_view relicCode) { return KeyPrefix + std::string(relicCode); }
    // percent x 0.01 x the stat's HP without max-HP relic bonuses, rounded half to even.
    static float ComputeBonus(const core::Stat* hpStat, float percent);
    static float ResolveHpBeforeRelicPercent(const core::Stat* hpStat);
    // value x max(count, 0), capped by max when max > 0.
    static float ScaledPercent(float value, int32_t count, float max);
    // Re-applies, to a restored run's player, the max-HP changes of the relic that last for the
    // run (end timing None); battle-timed ones are not carried over a save.
    static void ReapplyOnRestore(const Relics& relics, Creature& player, IBattleContext* context);

    RelicsTarget Target() const { return target_; }

private:
    float ResolvePercent(IBattleContext* context);
    int32_t Count(const CountSources& battle) const { return count_ ? count_->GetCount(battle, nullptr) : 1; }

    float value_ = 0;
    std::unique_ptr<CardBhCount> count_;
    float maxValue_ = 0;
    RelicsTarget target_ = RelicsTarget::Player;
    std::string effectRef_;
    float lastPercent_ = -1;
    std::vector<::cb::platform::engine::Ref<Creature>> appliedAllies_;
};

}  // namespace cb::domain
