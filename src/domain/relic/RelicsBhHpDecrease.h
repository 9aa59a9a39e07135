#pragma once
// The player loses "value" percent of max HP (cut toward zero), an indirect hit on itself that
// the shield takes first and that fires no take-damage relics.

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhHpDecrease final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhHpDecrease() = default;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    float GetValue() const { return value_; }

private:
    float value_ = 3;
};

}  // namespace cb::domain
