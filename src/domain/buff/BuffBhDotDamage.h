#pragma once
// Damage over time: at its timing the holder takes the caster's attack formula of
// `damagePercent` x stack (the holder's own when the caster is gone) as an indirect hit of kind
// Pain; then one stack is spent, so 3 stacks deal 3, 2 and 1 times the percent.

#include <cstdint>
#include <string>
#include <utility>

#include "domain/buff/BuffBehavior.h"

namespace cb::domain {

class BuffBhDotDamage final : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    BuffBhDotDamage() = default;

    float DamagePercent() const { return damagePercent_; }
    void SetDamagePercent(float v) { damagePercent_ = v; }


    ::cb::platform::async::Task<void> OnUse(Buff& self, const BuffUse& use, ::cb::platform::async::CancellationToken token) const override;

private:
    float damagePercent_ = 0;
};

}  // namespace cb::domain
