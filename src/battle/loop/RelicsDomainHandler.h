#pragma once
// The run relics' part of each battle step: their battle-start, player-turn and enemy-turn
// behaviour lists, the HP-changed list once at battle start, and the end of the effects timed
// to a step. Every pass walks a snapshot of the run's relics that keeps each one alive, so a
// relic a behaviour adds or removes mid-pass changes the next pass, never this one.

#include <memory>
#include <vector>

#include "battle/loop/BattleEvent.h"
#include "domain/relic/RelicsEnums.h"

namespace cb::domain {
class Relics;
}  // namespace cb::domain

namespace cb::battle {

class IBattleLoopContext;

class RelicsDomainHandler final : public DeclaredEventsHandler {
public:
    explicit RelicsDomainHandler(IBattleLoopContext& context)
        : DeclaredEventsHandler({BattleEvent::BattleStart, BattleEvent::TurnStart,
                                 BattleEvent::EnemyTurnStart, BattleEvent::TurnEnd, BattleEvent::BattleEnd}),
          _context(&context) {}

    // Points the handler at another context, between battles.
    void Rebind(IBattleLoopContext& context) { _context = &context; }
    platform::async::Task<void> Handle(BattleEvent event, const BattleEventCtx& ctx, const platform::async::CancellationToken& ct) override;

private:
    using RelicList = std::vector<std::shared_ptr<domain::Relics>>;
    enum class Pass { BattleStart, PlayerTurn, EnemyTurn };

    // Gives whether the run had a relic to walk.
    bool EndTimingPass(domain::RelicsBhEndTiming timing);
    // Without relics a pass completes at once, without a coroutine frame.
    platform::async::Task<void> ExecutePass(Pass pass, platform::async::CancellationToken ct);
    platform::async::Task<void> WalkPass(Pass pass, RelicList relics, platform::async::CancellationToken ct);
    platform::async::Task<void> BattleStart(platform::async::CancellationToken ct);
    platform::async::Task<void> BattleStartPasses(platform::async::CancellationToken ct);
    platform::async::Task<void> TurnStart(platform::async::CancellationToken ct);
    RelicList TakeSnapshot();
    // Empties the list, keeping its storage for the next snapshot when it is the larger.
    void GiveBack(RelicList& list);

    IBattleLoopContext* _context;
    // The capacity of the last snapshot, kept for the next one.
    RelicList _spare;
};

}  // namespace cb::battle
