#pragma once
// Hand size: each firing raises the player's Hands stat by "count"; the end step lowers it by
// exactly what the firings since the last end raised. With the target AllAllies a firing with an
// end timing also makes each receiving buddy's next acting hand "count" cards larger; with no
// end timing every buddy gets "count" more hand size at each battle start instead
// (AddPermanentAllyResource).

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
    void GrantToPlayer(IBattleContext* context);

    int32_t count_ = 0;
    RelicsTarget target_ = RelicsTarget::Player;
    AllyList allies_;
    int32_t added_ = 0;
};

}  // namespace cb::domain
