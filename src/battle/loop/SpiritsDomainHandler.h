#pragma once
// The spirit's part of each battle step: its own turn in the spirit's phase, and its turn-end
// hook (which destroys it when its conditions say so). Nothing without a spirit handler.

#include "battle/loop/BattleEvent.h"

namespace cb::battle {

class IBattleLoopContext;

class SpiritsDomainHandler final : public DeclaredEventsHandler {
public:
    explicit SpiritsDomainHandler(IBattleLoopContext& context)
        : DeclaredEventsHandler({BattleEvent::SpiritTurnStart, BattleEvent::TurnEnd}),
          _context(&context) {}
    // Points the handler at another context, between battles.
    void Rebind(IBattleLoopContext& context) { _context = &context; }
    platform::async::Task<void> Handle(BattleEvent event, const BattleEventCtx& ctx, const platform::async::CancellationToken& ct) override;

private:
    IBattleLoopContext* _context;
};

}  // namespace cb::battle
