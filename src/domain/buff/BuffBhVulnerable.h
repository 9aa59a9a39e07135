#pragma once
// Makes its holder take more damage: while held, `damageIncrease` (percent) on the holder's
// IncreasedDamage stat and `shieldReduce` (percent) on its ReducedShield stat (when not 0), filed
// under the held buff. The share does not grow with stacks; the stacks are its duration.

#include <cstdint>
#include <string>
#include <utility>

#include "domain/buff/BuffBehavior.h"

namespace cb::domain {

class BuffBhVulnerable final : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    BuffBhVulnerable() = default;

    float DamageIncrease() const { return damageIncrease_; }
    void SetDamageIncrease(float v) { damageIncrease_ = v; }
    float ShieldReduce() const { return shieldReduce_; }
    void SetShieldReduce(float v) { shieldReduce_ = v; }


    void OnStackChanged(Buff& self, int32_t previousStack, int32_t currentStack) const override;
    ::cb::platform::async::Task<void> OnEnd(Buff& self, ::cb::platform::async::CancellationToken token) const override;

private:
    float damageIncrease_ = 0;
    float shieldReduce_ = 0;
};

}  // namespace cb::domain
