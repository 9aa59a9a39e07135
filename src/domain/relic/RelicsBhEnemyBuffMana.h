#pragma once
// Each application of the buff "buff" (the buff lists) raises the player's per-turn mana by
// "count"; the end step lowers it by exactly what the firings since the last end raised.
// Applications of other buffs spend no use.

#include <cstdint>
#include <string>

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhEnemyBuffMana final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhEnemyBuffMana() = default;
    bool Accepts(const RelicTriggerPayload& obj) const override;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    bool OnEnd(Relics& relics, IBattleContext* context) override;
    int32_t Added() const { return added_; }

private:
    std::string buff_;
    int32_t count_ = 1;
    int32_t added_ = 0;
};

}  // namespace cb::domain
