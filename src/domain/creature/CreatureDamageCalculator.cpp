/*
 * Gathers a creature's stats and buff effects into plain structs and leaves the arithmetic to
 * DamageMath. The attacker is read for GetDamage and ApplyCritical, the target for GetTakeDamage.
 * Nothing is cached, so each call works from the figures of that moment.
 */
#include "domain/creature/CreatureDamageCalculator.h"

#include "domain/creature/Creature.h"
#include "domain/creature/DamageMath.h"

namespace cb::domain {

namespace {
// A missing stat counts as 0, so callers need no null check of their own for each stat.
float ValueOf(const core::Stat* stat) { return stat ? stat->Value() : 0.0f; }
}  // namespace

AttackerStats CreatureDamageCalculator::ReadAttacker(const Creature& attacker) {
    AttackerStats s;
    if (const Stats* stats = attacker.GetStats()) {
        s.Atk = ValueOf(stats->atkStat);
        s.AtkPercent = ValueOf(stats->atkPercentStat);
        s.FinalAtk = ValueOf(stats->finalAtkStat);
        s.Power = ValueOf(stats->powerStat);
        s.DealtDamage = ValueOf(stats->dealtDamageStat);
    }
    // Read outside the stats check because it comes from the buff handler: a weaken still counts
    // when the creature has no stats.
    s.WeakenReduce = WeakenReduce(attacker);
    return s;
}

TargetStats CreatureDamageCalculator::ReadTarget(const Creature& target) {
    TargetStats t;
    if (const Stats* stats = target.GetStats()) {
        t.IncreasedDamage = ValueOf(stats->increasedDamageStat);
        t.ReducedDamage = ValueOf(stats->reducedDamageStat);
    }
    t.Slippery = target.BuffHandler().IsApply("Slippery");
    return t;
}

float CreatureDamageCalculator::StatValue(const Stats* stats, std::string_view code) {
    return stats ? stats->GetValue(code) : 0.0f;
}

float CreatureDamageCalculator::WeakenReduce(const Creature& attacker) { return attacker.BuffHandler().WeakenReducePercent(); }

int32_t CreatureDamageCalculator::GetDamage(const Creature& attacker, float damageValue) {
    return DamageMath::Attack(ReadAttacker(attacker), damageValue);
}

int32_t CreatureDamageCalculator::ApplyCritical(const Creature& attacker, int32_t damage) {
    const Stats* stats = attacker.GetStats();
    // Both the stats and the single stat may be null; either way DamageMath::Critical gets 0 as
    // the critical figure.
    return DamageMath::Critical(stats ? ValueOf(stats->criDmgStat) : 0.0f, damage);
}

int32_t CreatureDamageCalculator::GetTakeDamage(const Creature& target, int32_t damage) {
    return DamageMath::Take(ReadTarget(target), damage);
}

}  // namespace cb::domain
