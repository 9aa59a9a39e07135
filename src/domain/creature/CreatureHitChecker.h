#pragma once
// The three random rolls of a hit. A chance p (the stat's value clamped to 0..100) succeeds when
// a uniform draw from 0 to 100 is below p. The draws come from the hit stream of the battle the
// creature belongs to (BattleRandom); a creature outside any battle cannot roll (it throws).

#include <algorithm>

#include "domain/creature/BattleRandom.h"
#include "domain/creature/Stats.h"

namespace cb::domain {

class Creature;
class BattleStreamsFacet;
class IBattleContext;

class CreatureHitChecker {
public:
    // The attacker's HitRatio (100 when absent).
    static bool CheckHit(const Creature& attacker);
    // The target's Evas (0 when absent).
    static bool CheckEvasion(const Creature& target);
    // The attacker's CriPercent (0 when absent).
    static bool CheckCritical(const Creature& attacker);

    // The battle random a creature's rolls come from (throws, as a roll would, outside any
    // battle). A hit reaches it once for its rolls, not once per roll.
    static BattleRandom& RandomOf(const Creature& roller);
    // The three rolls above for the rolling creature's stats (its GetStats), drawn from its
    // RandomOf as given: inline, as every hit rolls them.
    static bool CheckHit(const Stats* attacker, BattleRandom& random) {
        return Passes(random, attacker && attacker->hitRatioStat ? attacker->hitRatioStat->Value() : 100.0f);
    }
    static bool CheckEvasion(const Stats* target, BattleRandom& random) {
        return PassesUnlessNone(random, target && target->evasStat ? target->evasStat->Value() : 0.0f);
    }
    static bool CheckCritical(const Stats* attacker, BattleRandom& random) {
        return PassesUnlessNone(random, attacker && attacker->criPerStat ? attacker->criPerStat->Value() : 0.0f);
    }

    // A draw from 0 to 100 of the battle's hit stream: its [0, 1) draw times 100 in single
    // precision.
    static float Roll(BattleStreamsFacet* battle);

private:
    static bool Passes(BattleRandom& random, float chance) {
        return static_cast<float>(random.Unit(BattleRoll::Hit) * 100.0) < std::clamp(chance, 0.0f, 100.0f);
    }
    // Passes for a chance that is mostly 0 (an evasion, a critical): a chance of 0 or none passes
    // no draw, so the roll is still taken (the stream goes on as it would) without its number.
    static bool PassesUnlessNone(BattleRandom& random, float chance) {
        if (!(chance > 0.0f)) {
            random.SkipUnit(BattleRoll::Hit);
            return false;
        }
        return Passes(random, chance);
    }
};

}  // namespace cb::domain
