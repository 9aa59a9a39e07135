#pragma once
// The shared rule of the next-turn relic behaviours (meant for the player-turn list with end
// timing TurnEnd): an end step after a firing arms the behaviour when the turn met its test
// (once per battle with "oncePerBattle"); the next firing spends what is armed.

#include <cstdint>

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhNextTurn : public RelicsBehavior {
public:
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    bool OnEnd(Relics& relics, IBattleContext* context) override;
    int32_t GetCount() const { return count_; }
    int32_t Pending() const { return pending_; }

protected:
    RelicsBhNextTurn() = default;
    void OnResetBattleState(IBattleContext*) override {
        pending_ = 0;
        firedInBattle_ = false;
    }
    // Whether the ending turn arms the behaviour.
    virtual bool Arms(IBattleContext* context) const = 0;
    // Spends the armed amount.
    virtual void Spend(IBattleContext* context, int32_t amount) = 0;

    int32_t count_ = 1;
    bool oncePerBattle_ = false;
    int32_t pending_ = 0;
    bool firedInBattle_ = false;
};

}  // namespace cb::domain
