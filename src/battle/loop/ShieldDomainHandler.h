#pragma once
// Shields end with the turn of the side that must survive behind them: an ally's shield lasts
// through the enemy phase of its round and ends at the round's end, an enemy's lasts through
// the allies' next turns and ends when the enemy phase begins. Both sides' end with the battle.

#include <vector>

#include "battle/loop/BattleEvent.h"

namespace cb::domain {
class Creature;
}

namespace cb::battle {

class IBattleLoopContext;

class ShieldDomainHandler final : public DeclaredEventsHandler {
public:
    explicit ShieldDomainHandler(IBattleLoopContext& context)
        : DeclaredEventsHandler({BattleEvent::EnemyTurnStart, BattleEvent::TurnEnd, BattleEvent::BattleEnd}),
          _context(&context) {
        LendAlive();
    }
    ~ShieldDomainHandler() override;
    ShieldDomainHandler(const ShieldDomainHandler&) = delete;
    ShieldDomainHandler& operator=(const ShieldDomainHandler&) = delete;
    // Points the handler at another context, between battles.
    void Rebind(IBattleLoopContext& context) { _context = &context; }
    platform::async::Task<void> Handle(BattleEvent event, const BattleEventCtx& ctx, const platform::async::CancellationToken& ct) override;

    // The hero, then each present buddy in formation order.
    void ClearAllies();
    // Each living enemy.
    void ClearEnemies();

private:
    // Every battle makes its handlers: the list takes the storage an earlier battle's handler
    // kept, and gives it back at the end.
    void LendAlive();

    IBattleLoopContext* _context;
    std::vector<domain::Creature*> _alive;  // reused every round
};

}  // namespace cb::battle
