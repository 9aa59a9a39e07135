#pragma once
// Grants the player "stackPerBuff" stacks of "buff" for every buff the player holds at the
// moment it fires (each held buff once, harmful ones and its own included). The stacks it
// granted since its last end always come back off at its end timing. Reads no payload.

#include <cstdint>
#include <string>
#include <vector>

#include "domain/buff/BuffOverride.h"
#include "domain/relic/RelicsBehavior.h"
#include "domain/relic/RelicsBuffGrant.h"

namespace cb::domain {

class RelicsBhBuffCountBuff final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhBuffCountBuff() = default;

    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    bool OnEnd(Relics& relics, IBattleContext* context) override;

    int32_t GetStackPerBuff() const { return stackPerBuff_; }
    int32_t AppliedStacks() const { return granted_.Total(); }

protected:
    void OnResetBattleState(IBattleContext*) override { granted_.Clear(); }

private:
    std::string buff_;
    std::vector<BuffOverride> overrides_;
    int32_t stackPerBuff_ = 1;
    RelicsGrantLedger granted_;
};

}  // namespace cb::domain
