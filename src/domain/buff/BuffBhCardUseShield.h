#pragma once
// Card use shield: at its timing (a card played) the living holder gains shield from its own
// attack formula of `shieldPercent` x stack. Spends nothing: it lasts while held.

#include <cstdint>
#include <string>
#include <utility>

#include "domain/buff/BuffBehavior.h"

namespace cb::domain {

class BuffBhCardUseShield : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    BuffBhCardUseShield() = default;

    float ShieldPercent() const { return shieldPercent_; }
    void SetShieldPercent(float v) { shieldPercent_ = v; }

    ::cb::platform::async::Task<void> OnUse(Buff& self, const BuffUse& use, ::cb::platform::async::CancellationToken token) const override;
    BuffSpend SpendOnUse() const override { return BuffSpend::None; }

private:
    float shieldPercent_ = 0;
};

}  // namespace cb::domain
