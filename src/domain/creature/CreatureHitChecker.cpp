#include "domain/creature/CreatureHitChecker.h"

#include <algorithm>

#include "domain/creature/BattleRandom.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"

namespace cb::domain {

namespace {
// Every hit rolls three times: the roller's battle random is reached in place, and only a roll
// outside any battle takes BattleRandom::Of's way (which throws).
bool Passes(const Creature& roller, float chance) {
    BattleStreamsFacet* battle = roller.Context();
    BattleRandom& random = battle ? battle->Random() : BattleRandom::Of(nullptr, BattleRoll::Hit);
    return static_cast<float>(random.Unit(BattleRoll::Hit) * 100.0) < std::clamp(chance, 0.0f, 100.0f);
}
}  // namespace

float CreatureHitChecker::Roll(BattleStreamsFacet* battle) {
    return static_cast<float>(BattleRandom::UnitOf(battle, BattleRoll::Hit) * 100.0);
}

bool CreatureHitChecker::CheckHit(const Creature& attacker) {
    const Stats* stats = attacker.GetStats();
    const auto* stat = stats ? stats->hitRatioStat : nullptr;
    return Passes(attacker, stat ? stat->Value() : 100.0f);
}

bool CreatureHitChecker::CheckEvasion(const Creature& target) {
    const Stats* stats = target.GetStats();
    const auto* stat = stats ? stats->evasStat : nullptr;
    return Passes(target, stat ? stat->Value() : 0.0f);
}

bool CreatureHitChecker::CheckCritical(const Creature& attacker) {
    const Stats* stats = attacker.GetStats();
    const auto* stat = stats ? stats->criPerStat : nullptr;
    return Passes(attacker, stat ? stat->Value() : 0.0f);
}

}  // namespace cb::domain
