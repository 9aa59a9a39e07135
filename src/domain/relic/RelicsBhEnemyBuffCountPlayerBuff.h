#pragma once
// Grants the player "stackPerEnemy" stacks of "playerBuff" for every living enemy that holds
// "enemyBuff" (each enemy once, whatever its stacks). With "isEnd" the stacks it granted since
// its last end come back off at its end timing. Reads no payload.

#include <cstdint>
#include <string>
#include <vector>

#include "domain/buff/BuffOverride.h"
#include "domain/relic/RelicsBehavior.h"
#include "domain/relic/RelicsBuffGrant.h"

namespace cb::domain {

class RelicsBhEnemyBuffCountPlayerBuff final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhEnemyBuffCountPlayerBuff() = default;

    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    bool OnEnd(Relics& relics, IBattleContext* context) override;

    int32_t GetStackPerEnemy() const { return stackPerEnemy_; }
    // The stacks granted since the last end.
    int32_t AppliedStacks() const { return granted_.Total(); }

protected:
    void OnResetBattleState(IBattleContext*) override { granted_.Clear(); }

private:
    std::string enemyBuff_;
    std::string playerBuff_;
    int32_t stackPerEnemy_ = 1;
    bool isEnd_ = false;
    std::vector<BuffOverride> overrides_;
    RelicsGrantLedger granted_;
};

}  // namespace cb::domain
