#pragma once
// Per-turn mana: at each firing the player's Mana stat carries a keyed bonus of "count" (key
// "RelicsBhMana_" + relic code, one per behaviour; set, not added), removed at the end step.
// With the target AllAllies a firing with an end timing also gives each receiving buddy "count"
// mana for its next acting turn; with no end timing every buddy gets "count" more mana at each
// battle start instead (AddPermanentAllyResource). A bonus a restored save put back under the key
// is replaced by the next firing and removed by the end step, so it never counts twice.

#include <cstdint>

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhMana final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr const char* KeyPrefix = "RelicsBhMana_";

    RelicsBhMana() = default;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    bool OnEnd(Relics& relics, IBattleContext* context) override;
    void AddPermanentAllyResource(int32_t& mana, int32_t& hands) override;
    int32_t GetCount() const { return count_; }

private:
    void GrantToPlayer(const Relics& relics, BattleSidesFacet* context);

    int32_t count_ = 0;
    RelicsTarget target_ = RelicsTarget::Player;
    AllyList allies_;
};

}  // namespace cb::domain
