#pragma once
// Auto-play's part of each battle step: the context's driver (when it has one) hears every
// actor's turn start and is stopped at every actor's turn end, at the round's end and at the
// battle's end; it starts driving again only at the next actor's turn start.

#include "battle/loop/BattleEvent.h"

namespace cb::battle {

class IBattleLoopContext;

class AutoPlayDomainHandler final : public IBattleEventHandler {
public:
    explicit AutoPlayDomainHandler(IBattleLoopContext& context) : _context(context) {}
    async::Task<void> Handle(BattleEvent event, const BattleEventCtx& ctx, const async::CancellationToken& ct) override;
    bool Handles(BattleEvent event) const override {
        return event == BattleEvent::PlayerTurnStart ||
               event == BattleEvent::BuddyTurnStart ||
               event == BattleEvent::PlayerTurnEnd ||
               event == BattleEvent::BuddyTurnEnd ||
               event == BattleEvent::TurnEnd ||
               event == BattleEvent::BattleEnd;
    }

private:
    IBattleLoopContext& _context;
};

}  // namespace cb::battle
