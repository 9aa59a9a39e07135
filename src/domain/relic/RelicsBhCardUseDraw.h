#pragma once
// Playing the card "card" draws "count" more cards (ability draws, started, not awaited).
// A card of another code spends no use.

#include <cstdint>
#include <string>

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhCardUseDraw final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhCardUseDraw() = default;
    bool Accepts(const RelicTriggerPayload& obj) const override;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    int32_t GetCount() const { return count_; }

private:
    std::string card_;
    int32_t count_ = 1;
};

}  // namespace cb::domain
