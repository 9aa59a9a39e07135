#pragma once
// Reinforces applications: at its ApplyBuff timing (an application made through its holder's
// buff list, of a code the row lists, any when it lists none) the applied buff gains
// `bonusStack` more stacks. The bonus is added to the held buff directly, so it triggers no
// further application.

#include <cstdint>
#include <string>
#include <utility>

#include "domain/buff/BuffBehavior.h"

namespace cb::domain {

class BuffBhBuffApplyBonus : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    BuffBhBuffApplyBonus() = default;

    int32_t BonusStack() const { return bonusStack_; }
    void SetBonusStack(int32_t v) { bonusStack_ = v; }

    ::cb::platform::async::Task<void> OnUse(Buff& self, const BuffUse& use, ::cb::platform::async::CancellationToken token) const override;
    BuffSpend SpendOnUse() const override { return BuffSpend::None; }

private:
    int32_t bonusStack_ = 1;
};

}  // namespace cb::domain
