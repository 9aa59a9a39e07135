#pragma once
// Auto-play's part of each battle step: the context's driver (when it has one) hears every
// actor's turn start and is stopped at every actor's turn end, at the round's end and at the
// battle's end; it starts driving again only at the next actor's turn start.

#include "battle/loop/BattleEvent.h"

namespace cb::battle {

class IBattleLoopContext;

class AutoPlayDomainHandler final : public DeclaredEventsHandler {
public:
    explicit AutoPlayDomainHandler(IBattleLoopContext& context)
        : DeclaredEventsHandler({BattleEvent::PlayerTurnStart, BattleEvent::BuddyTurnStart,
                                 BattleEvent::PlayerTurnEnd, BattleEvent::BuddyTurnEnd, BattleEvent::TurnEnd,
                                 BattleEvent::BattleEnd}),
          _context(&context) {}
    // Points the handler at another context, between battles.
    void Rebind(IBattleLoopContext& context) { _context = &context; }
    platform::async::Task<void> Handle(BattleEvent event, const BattleEventCtx& ctx, const platform::async::CancellationToken& ct) override;

private:
    IBattleLoopContext* _context;
};

}  // namespace cb::battle
