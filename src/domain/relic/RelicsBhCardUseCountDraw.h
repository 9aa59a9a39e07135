#pragma once
// The play that brings the turn's record of played cards to exactly "threshold" draws "count"
// cards, then pauses "waitTime" seconds. Other plays spend no use.

#include <cstdint>

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhCardUseCountDraw final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhCardUseCountDraw() = default;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    int32_t GetCount() const { return count_; }

private:
    int32_t threshold_ = 3;
    int32_t count_ = 1;
    float waitTime_ = 0.5f;
};

}  // namespace cb::domain
