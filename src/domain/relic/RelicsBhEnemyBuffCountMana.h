#pragma once
// Raises the player's per-turn mana by "manaPerEnemy" for every living enemy holding "buff";
// the raise lasts for the rest of the run.

#include <cstdint>
#include <string>

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhEnemyBuffCountMana final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhEnemyBuffCountMana() = default;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    int32_t GetManaPerEnemy() const { return manaPerEnemy_; }

private:
    std::string buff_;
    int32_t manaPerEnemy_ = 1;
};

}  // namespace cb::domain
