#pragma once
// Thorns: when its holder takes a direct hit at its TakeDamage timing, it strikes back at the
// attacker with `damagePercent` x stack (plus its ThornDamage stat, percent) of its attack, as a
// derived hit of kind Thorn. The stacks are the thorns' strength and are not spent by hits.

#include <cstdint>
#include <string>
#include <utility>

#include "domain/buff/BuffBehavior.h"

namespace cb::domain {

class BuffBhThornDamage : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    BuffBhThornDamage() = default;

    float DamagePercent() const { return damagePercent_; }
    void SetDamagePercent(float v) { damagePercent_ = v; }

    ::cb::platform::async::Task<void> OnUse(Buff& self, const BuffUse& use, ::cb::platform::async::CancellationToken token) const override;
    BuffSpend SpendOnUse() const override { return BuffSpend::None; }

private:
    float damagePercent_ = 0;
};

}  // namespace cb::domain
