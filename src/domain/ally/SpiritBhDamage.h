#pragma once
// Hits enemies with a share of the spirit's attack: "damagePercent" (plus "levelValue" per
// enhance level) per hit, "hitCount" hits (at least 1) on the enemy of lowest HP or on every
// living enemy. With an attack state the hit effect starts at the attack animation's first hit
// moment, once; its failures never fail the spirit's turn (a cancellation is swallowed, other
// failures logged).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/ally/SpiritBehaviorTargets.h"
#include "domain/creature/SpiritBehavior.h"

namespace cb::domain {

class BattlePresentationFacet;

class SpiritBhDamage final : public SpiritBehavior {
    CB_BEHAVIOR_CLASS()
public:
    ::cb::platform::async::Task<bool> OnExecuteAsync(SpiritCreature* spirit, std::vector<Creature*> targets, IBattleContext* context,
                                           ::cb::platform::async::CancellationToken ct) override;
    std::unique_ptr<SpiritBehavior> Clone() const override;
    void ApplyEnhance(int32_t level) override;
    // The hit effect from the spirit on the resolved targets; every hit lands through the
    // spirit's damage path.
    ::cb::platform::async::Task<void> PlayDamageEffectAsync(SpiritCreature* spirit, BattlePresentationFacet* presentation, ::cb::platform::async::CancellationToken ct);
    int32_t HitCount() const { return hitCount < 1 ? 1 : hitCount; }
    float DamagePercent() const { return damagePercent; }
    void SetDamagePercent(float value) { damagePercent = value; }
    const std::vector<Creature*>& ResolvedTargets() const { return resolved_; }

    SpiritDamageTarget targetMode = SpiritDamageTarget::LowestHp;
    float damagePercent = 100.0f;
    float levelValue = 0.0f;
    int32_t hitCount = 1;
    std::string effectRef;

private:
    std::vector<Creature*> resolved_;
};

}  // namespace cb::domain
