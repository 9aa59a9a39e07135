/*
 * Feeds a creature's stats and its battle's random to the header's inline rolls, so both ways of
 * asking apply the same chances and use up the same draws.
 */
#include "domain/creature/CreatureHitChecker.h"

#include "domain/creature/BattleRandom.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"

namespace cb::domain {

BattleRandom& CreatureHitChecker::RandomOf(const Creature& roller) {
    // Only a roll outside any battle takes BattleRandom::Of's way (which throws).
    BattleStreamsFacet* battle = roller.Context();
    return battle ? battle->Random() : BattleRandom::Of(nullptr, BattleRoll::Hit);
}

float CreatureHitChecker::Roll(BattleStreamsFacet* battle) {
    // The product is formed in double and then narrowed, as Passes does it, so equal draws give
    // equal numbers.
    return static_cast<float>(BattleRandom::UnitOf(battle, BattleRoll::Hit) * 100.0);
}

bool CreatureHitChecker::CheckHit(const Creature& attacker) { return CheckHit(attacker.GetStats(), RandomOf(attacker)); }

bool CreatureHitChecker::CheckEvasion(const Creature& target) { return CheckEvasion(target.GetStats(), RandomOf(target)); }

bool CreatureHitChecker::CheckCritical(const Creature& attacker) { return CheckCritical(attacker.GetStats(), RandomOf(attacker)); }

}  // namespace cb::domain
