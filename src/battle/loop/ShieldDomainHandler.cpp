/*
 * Clears shields synchronously, one pass per side, so the task handed back is already complete;
 * the enemy pass fills a member list whose storage is borrowed at construction and returned by the
 * destructor.
 */
#include "battle/loop/ShieldDomainHandler.h"

#include "battle/loop/IBattleLoopContext.h"
#include "battle/table/KeptBattleLists.h"
#include "domain/creature/Creature.h"

namespace cb::battle {

void ShieldDomainHandler::LendAlive() {
    // Room for a field's enemies.
    KeptBattleLists<domain::Creature*>::Lend(_alive, 8);
}

ShieldDomainHandler::~ShieldDomainHandler() { KeptBattleLists<domain::Creature*>::Keep(_alive); }

platform::async::Task<void> ShieldDomainHandler::Handle(BattleEvent event, const BattleEventCtx&, const platform::async::CancellationToken&) {
    switch (event) {
        // An enemy shield gained after round 2's EnemyTurnStart outlasts that round's TurnEnd,
        // which clears allies only, and goes at round 3's EnemyTurnStart.
        case BattleEvent::EnemyTurnStart: ClearEnemies(); break;
        case BattleEvent::TurnEnd: ClearAllies(); break;
        case BattleEvent::BattleEnd:
            ClearAllies();
            ClearEnemies();
            break;
        default: break;
    }
    return platform::async::Task<void>::CompletedTask();
}

void ShieldDomainHandler::ClearAllies() {
    // A null hero is skipped without ending the pass, so the buddies still lose their shields.
    if (domain::Creature* hero = _context->Player()) hero->ShieldHandler().ClearShield();
    for (domain::Creature* buddy : _context->AllyBuddies())
        if (buddy) buddy->ShieldHandler().ClearShield();
}

void ShieldDomainHandler::ClearEnemies() {
    _context->CollectAliveEnemies(_alive);
    for (domain::Creature* enemy : _alive)
        if (enemy) enemy->ShieldHandler().ClearShield();
}

}  // namespace cb::battle
