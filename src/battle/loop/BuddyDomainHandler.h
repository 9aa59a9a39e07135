#pragma once
// The ally roster's part of each battle step: rebuilt at battle start, a buddy's turn begun and
// released around its phase, the round's bonus mana expired at the round's end. Nothing
// without a roster.

#include "battle/loop/BattleEvent.h"

namespace cb::battle {

class IBattleLoopContext;

class BuddyDomainHandler final : public DeclaredEventsHandler {
public:
    explicit BuddyDomainHandler(IBattleLoopContext& context)
        : DeclaredEventsHandler({BattleEvent::BattleStart, BattleEvent::BuddyTurnStart,
                                 BattleEvent::BuddyTurnEnd, BattleEvent::TurnEnd}),
          _context(&context) {}
    // Points the handler at another context, between battles.
    void Rebind(IBattleLoopContext& context) { _context = &context; }
    platform::async::Task<void> Handle(BattleEvent event, const BattleEventCtx& ctx, const platform::async::CancellationToken& ct) override;

private:
    IBattleLoopContext* _context;
};

}  // namespace cb::battle
