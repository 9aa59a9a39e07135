#pragma once
// Playing the card "card" raises the player's per-turn mana (the Mana stat's default value) by
// "count" for the rest of the run: it is never taken back, so it grows with every such play.
// A card of another code spends no use.

#include <cstdint>
#include <string>

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhCardUseMana final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhCardUseMana() = default;
    bool Accepts(const RelicTriggerPayload& obj) const override;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    int32_t GetCount() const { return count_; }

private:
    std::string card_;
    int32_t count_ = 1;
};

}  // namespace cb::domain
