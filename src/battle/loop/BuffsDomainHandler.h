#pragma once
// The buffs' part of each battle step: each side's buffs spend their turn-start and turn-end
// stacks at the acting creature's turn boundaries, the buffs cast by one side spend their
// caster-turn-end stacks when that side's turn ends (the hero's or the enemies', never a
// buddy's), and every buff is cleared when the battle ends. Creatures are read anew at every
// step and handled one after another; every list walked is a snapshot of weak references, so a
// creature removed by a reaction is skipped instead of touched.

#include <string_view>
#include <vector>

#include "battle/loop/BattleEvent.h"
#include "platform/engine/Ref.h"

namespace cb::domain {
class Creature;
}  // namespace cb::domain

namespace cb::battle {

class IBattleLoopContext;

class BuffsDomainHandler final : public DeclaredEventsHandler {
public:
    explicit BuffsDomainHandler(IBattleLoopContext& context)
        : DeclaredEventsHandler({BattleEvent::PlayerTurnStart, BattleEvent::PlayerTurnEnd,
                                 BattleEvent::BuddyTurnStart, BattleEvent::BuddyTurnEnd,
                                 BattleEvent::EnemyTurnStart, BattleEvent::EnemyTurnEnd,
                                 BattleEvent::BattleEnd}),
          _context(&context) {
        LendWalks();
    }
    ~BuffsDomainHandler() override;
    BuffsDomainHandler(const BuffsDomainHandler&) = delete;
    BuffsDomainHandler& operator=(const BuffsDomainHandler&) = delete;
    // Points the handler at another context, between battles.
    void Rebind(IBattleLoopContext& context) { _context = &context; }

    platform::async::Task<void> Handle(BattleEvent event, const BattleEventCtx& ctx, const platform::async::CancellationToken& ct) override;

    // The first living resident buddy of that code; null without a roster, for an empty code
    // or when none matches.
    domain::Creature* FindResident(std::string_view buddyCode) const;
    // The caster-turn-end stacks of the buffs cast by that side, on the hero, the living
    // residents and the living enemies.
    platform::async::Task<void> FireCasterTurnEnd(bool casterIsEnemy, const platform::async::CancellationToken& ct);

private:
    using Refs = std::vector<platform::engine::Ref<domain::Creature>>;
    // The battle keeps a count of held buffs, and it is 0.
    bool NoneHeld() const;
    platform::async::Task<void> HeroStacks(bool turnStart, bool thenCasterTurnEnd, const platform::async::CancellationToken& ct);
    platform::async::Task<void> EnemyStacks(bool turnStart, const platform::async::CancellationToken& ct);
    platform::async::Task<void> ClearAll(const platform::async::CancellationToken& ct);
    // FireCasterTurnEnd over the living enemies already read into _alive (nothing ran since).
    platform::async::Task<void> CasterTurnEndOverAlive(bool casterIsEnemy, const platform::async::CancellationToken& ct);
    // Every battle makes its handlers: the enemies' lists take the storage an earlier battle's
    // handler kept, and give theirs back at the end.
    void LendWalks();

    IBattleLoopContext* _context;
    // The walks' snapshots, kept for their capacity. Phase events come one at a time, so no
    // walk of one list overlaps another walk of the same list.
    Refs _enemyWalk;
    std::vector<domain::Creature*> _alive;  // reused by the walks' snapshots
    // A creature of the caster-turn-end walk; a resident is skipped when it is dead by its turn.
    struct CasterStep {
        platform::engine::Ref<domain::Creature> Creature;
        bool AliveOnly = false;
    };
    std::vector<CasterStep> _casterWalk;
};

}  // namespace cb::battle
