#pragma once
// Summons the spirit "spirit" (the current tables' one) for the player, with this behaviour as
// its source. The behaviour marks itself inactive at each summon attempt, so it refuses every
// firing while its spirit lives; a failed summon clears the mark at once, and the spirit handler
// clears it when the spirit is gone (dead, destroyed or replaced). So a relic keeps at most one
// of its spirits and summons again only after it is gone.

#include <string>

#include "domain/ally/SpiritSource.h"
#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhSummonSpirit final : public RelicsBehavior, public ISpiritSummoner {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhSummonSpirit() = default;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    void SetSummonInactive(bool inactive) override { SetInactive(inactive); }
    const std::string& SpiritCode() const { return spirit_; }

private:
    std::string spirit_;
};

}  // namespace cb::domain
