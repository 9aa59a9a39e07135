#pragma once
// Any card play discards up to "count" other hand cards at random (reason ActiveDiscard).

#include <cstdint>

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhCardUseDiscard final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhCardUseDiscard() = default;
    bool Accepts(const RelicTriggerPayload& obj) const override { return PayloadCard(obj) != nullptr; }
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;

private:
    int32_t count_ = 1;
};

}  // namespace cb::domain
