#pragma once
// Hand size: each firing raises the player's Hands stat by "count"; the end step lowers it by
// exactly what the firings since the last end raised. With the target AllAllies and no end
// timing it also gives every buddy "count" more hand size (AddPermanentAllyResource).

#include <cstdint>

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhHands final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhHands() = default;
    ::cb::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    bool OnEnd(Relics& relics, IBattleContext* context) override;
    void AddPermanentAllyResource(int32_t& mana, int32_t& hands) override;
    int32_t GetCount() const { return count_; }
    int32_t Added() const { return added_; }

private:
    int32_t count_ = 0;
    RelicsTarget target_ = RelicsTarget::Player;
    AllyList allies_;
    int32_t added_ = 0;
};

}  // namespace cb::domain
