#pragma once
// Burn: at its timing the holder takes the caster's attack formula of `damagePercent` x stack
// (the holder's own when the caster is gone) as an indirect hit of kind Burn, and every stack is
// spent. While held, the holder's heal reduction rises by `healReductionPercent` x 0.01.

#include <cstdint>
#include <string>
#include <utility>

#include "domain/buff/BuffBehavior.h"

namespace cb::domain {

class BuffBhBurn final : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    BuffBhBurn() = default;

    float DamagePercent() const { return damagePercent_; }
    void SetDamagePercent(float v) { damagePercent_ = v; }
    float HealReductionPercent() const { return healReductionPercent_; }
    void SetHealReductionPercent(float v) { healReductionPercent_ = v; }

    ::cb::platform::async::Task<void> OnUse(Buff& self, const BuffUse& use, ::cb::platform::async::CancellationToken token) const override;
    void OnStackChanged(Buff& self, int32_t previousStack, int32_t currentStack) const override;
    ::cb::platform::async::Task<void> OnEnd(Buff& self, ::cb::platform::async::CancellationToken token) const override;
    BuffSpend SpendOnUse() const override { return BuffSpend::All; }

private:
    float damagePercent_ = 0;
    float healReductionPercent_ = 0;
};

}  // namespace cb::domain
