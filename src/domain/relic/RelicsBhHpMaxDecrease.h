#pragma once
// Lowers the player's max HP by "value" percent of its HP without max-HP relic bonuses, under
// "RelicsBhHpMax_" + relic code + "_dec"; the end step removes it.

#include <string>

#include "domain/relic/RelicsBhHpMax.h"

namespace cb::domain {

class RelicsBhHpMaxDecrease final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhHpMaxDecrease() = default;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    bool OnEnd(Relics& relics, IBattleContext* context) override;
    void ApplyHpMax(const Relics& relics, Creature* player);
    std::string GetBonusKey(const Relics& relics) const;
    float GetValue() const { return value_; }

private:
    float value_ = 0;
    std::string effectRef_;
};

}  // namespace cb::domain
