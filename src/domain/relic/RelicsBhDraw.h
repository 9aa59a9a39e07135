#pragma once
// Draws "count" cards (a count descriptor resolved in the battle) as ability draws.

#include <memory>

#include "domain/card/CardBhCount.h"
#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhDraw final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhDraw() = default;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    int32_t Count(const CountSources& battle) const { return count_ ? count_->GetCount(battle, nullptr) : 1; }

private:
    std::unique_ptr<CardBhCount> count_;
};

}  // namespace cb::domain
