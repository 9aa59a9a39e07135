#pragma once
// The cards' part of each battle step: the turn-start behaviours of the cards in hand, and the
// player-turn-end, enemy-turn-end and turn-end hooks of every card the battle tracks, wherever
// it lies. Each walk goes over a copy taken when the step begins.

#include <vector>

#include "battle/loop/BattleEvent.h"

namespace cb::battle {

class IBattleLoopContext;
}  // namespace cb::battle

namespace cb::domain {
class Card;
}  // namespace cb::domain

namespace cb::battle {

class CardsDomainHandler final : public DeclaredEventsHandler {
public:
    explicit CardsDomainHandler(IBattleLoopContext& context)
        : DeclaredEventsHandler({BattleEvent::TurnStart, BattleEvent::PlayerTurnEnd,
                                 BattleEvent::EnemyTurnEnd, BattleEvent::TurnEnd}),
          _context(&context) {
        LendKeptLists();
    }
    ~CardsDomainHandler() override;
    CardsDomainHandler(const CardsDomainHandler&) = delete;
    CardsDomainHandler& operator=(const CardsDomainHandler&) = delete;
    // Points the handler at another context, between battles.
    void Rebind(IBattleLoopContext& context) { _context = &context; }

    platform::async::Task<void> Handle(BattleEvent event, const BattleEventCtx& ctx, const platform::async::CancellationToken& ct) override;

private:
    // An empty hand completes at once, without a coroutine frame.
    platform::async::Task<void> TurnStartOnHands(const platform::async::CancellationToken& ct);
    platform::async::Task<void> WalkTurnStartOnHands(std::vector<domain::Card*> cards, platform::async::CancellationToken ct);
    void EndHooks(BattleEvent event);

    IBattleLoopContext* _context;
    // The end hooks' snapshot, reused step after step; a walk begun inside a hook takes its own.
    // Every battle makes its handlers: the end-hook list takes the storage an earlier battle's kept.
    void LendKeptLists();
    std::vector<domain::Card*> _endHookCards;
    bool _walkingEndHooks = false;
};

}  // namespace cb::battle
