#pragma once
// Frost: at its timing the holder takes the caster's attack formula of `damagePercent` x stack
// (the holder's own when the caster is gone) as an indirect hit of kind Frost; one stack is
// spent. Its stacks never rise above `maxStack` (0: no limit). Each time an application brings
// it to `stunEveryStack` stacks (0: never) the holder freezes: it takes one Stun (the battle's
// buff "Stun", from the frost's caster) and the frost loses those stacks.

#include <cstdint>
#include <string>
#include <utility>

#include "domain/buff/BuffBehavior.h"

namespace cb::domain {

class BuffBhFrost : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    BuffBhFrost() = default;

    float DamagePercent() const { return damagePercent_; }
    void SetDamagePercent(float v) { damagePercent_ = v; }
    int32_t MaxStackCount() const { return maxStack_; }
    void SetMaxStackCount(int32_t v) { maxStack_ = v; }
    int32_t StunEveryStack() const { return stunEveryStack_; }
    void SetStunEveryStack(int32_t v) { stunEveryStack_ = v; }

    ::cb::platform::async::Task<void> OnUse(Buff& self, const BuffUse& use, ::cb::platform::async::CancellationToken token) const override;
    int32_t MaxStack() const override { return maxStack_; }
    ::cb::platform::async::Task<void> OnApplied(Buff& self, ::cb::platform::async::CancellationToken token) const override;

private:
    float damagePercent_ = 0;
    int32_t maxStack_ = 0;
    int32_t stunEveryStack_ = 0;
};

}  // namespace cb::domain
