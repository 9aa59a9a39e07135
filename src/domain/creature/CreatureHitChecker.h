#pragma once
// The three random rolls of a hit. A chance p (the stat's value clamped to 0..100) succeeds when
// a uniform draw from 0 to 100 is below p. The draws come from an injectable source (an unseeded
// one unless a test or a replay binds its own); hit rolls are not reproduced from saved seeds.

namespace cb::core {
class IRandomSource;
}

namespace cb::domain {

class Creature;

class CreatureHitChecker {
public:
    // The attacker's HitRatio (100 when absent).
    static bool CheckHit(const Creature& attacker);
    // The target's Evas (0 when absent).
    static bool CheckEvasion(const Creature& target);
    // The attacker's CriPercent (0 when absent).
    static bool CheckCritical(const Creature& attacker);

    // A draw from 0 to 100: the source's [0, 1) draw times 100 in single precision.
    static float Roll();
    // Binds the source of the rolls; null restores the unseeded one.
    static void SetRandomSource(core::IRandomSource* source);
};

}  // namespace cb::domain
