#pragma once
// Heals an ally by "healPercent" (plus "levelValue" per enhance level) of its max HP: the hero,
// or the ally of lowest HP ratio (the hero). The hero's heal amplifier raises it. The heal lands
// first, then the heal effect ("effectRef", else the battle's default heal effect) plays.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/ally/SpiritBehaviorTargets.h"
#include "domain/creature/SpiritBehavior.h"

namespace cb::domain {

class SpiritBhHeal final : public SpiritBehavior {
    CB_BEHAVIOR_CLASS()
public:
    ::cb::platform::async::Task<bool> OnExecuteAsync(SpiritCreature* spirit, std::vector<Creature*> targets, IBattleContext* context,
                                           ::cb::platform::async::CancellationToken ct) override;
    std::unique_ptr<SpiritBehavior> Clone() const override { return std::make_unique<SpiritBhHeal>(*this); }
    void ApplyEnhance(int32_t level) override;
    // target max HP x percent x 0.01 (single precision), x (1 + HealAmplifier) for the hero, then
    // the target's ChangeHp; nothing without a target, its stats or its "Hp" stat.
    static void HpRecovery(Creature* target, float percent);
    float HealPercent() const { return healPercent; }
    void SetHealPercent(float value) { healPercent = value; }

    SpiritHealTarget targetMode = SpiritHealTarget::LowestHpRatioAlly;
    float healPercent = 10.0f;
    float levelValue = 0.0f;
    std::string effectRef;
};

}  // namespace cb::domain
