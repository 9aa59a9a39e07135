#pragma once
// The three random rolls of a hit. A chance p (the stat's value clamped to 0..100) succeeds when
// a uniform draw from 0 to 100 is below p. The draws come from the hit stream of the battle the
// creature belongs to (BattleRandom); a creature outside any battle cannot roll (it throws).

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

    // A draw from 0 to 100 of the battle's hit stream: its [0, 1) draw times 100 in single
    // precision.
    static float Roll(BattleStreamsFacet* battle);
};

}  // namespace cb::domain
