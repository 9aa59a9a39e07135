#pragma once
// One random hand card costs "count" less until the end step (or the next battle start), which
// gives the cut back. A firing that picks again first gives back the cut it made before, so no
// cut outlives its period.

#include <cstdint>

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhRandomCostReduce final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhRandomCostReduce() = default;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    bool OnEnd(Relics& relics, IBattleContext* context) override;
    int32_t GetCount() const { return count_; }
    Card* DiscountedCard() const { return card_; }

protected:
    void OnResetBattleState(IBattleContext* context) override;

private:
    void Restore();

    int32_t count_ = 1;
    Card* card_ = nullptr;
    int32_t amount_ = 0;
};

}  // namespace cb::domain
