#include "domain/creature/CreatureHitChecker.h"

#include <algorithm>

#include "core/helpers/IRandomSource.h"
#include "domain/creature/Creature.h"

namespace cb::domain {

namespace {
core::IRandomSource*& Bound() {
    static core::IRandomSource* source = nullptr;
    return source;
}
core::IRandomSource& Source() {
    static core::UnseededRandomSource unseeded;
    core::IRandomSource* bound = Bound();
    return bound ? *bound : unseeded;
}
bool Passes(float chance) { return CreatureHitChecker::Roll() < std::clamp(chance, 0.0f, 100.0f); }
}  // namespace

float CreatureHitChecker::Roll() { return static_cast<float>(Source().NextDouble() * 100.0); }

void CreatureHitChecker::SetRandomSource(core::IRandomSource* source) { Bound() = source; }

bool CreatureHitChecker::CheckHit(const Creature& attacker) {
    const Stats* stats = attacker.GetStats();
    const auto* stat = stats ? stats->hitRatioStat : nullptr;
    return Passes(stat ? stat->Value() : 100.0f);
}

bool CreatureHitChecker::CheckEvasion(const Creature& target) {
    const Stats* stats = target.GetStats();
    const auto* stat = stats ? stats->evasStat : nullptr;
    return Passes(stat ? stat->Value() : 0.0f);
}

bool CreatureHitChecker::CheckCritical(const Creature& attacker) {
    const Stats* stats = attacker.GetStats();
    const auto* stat = stats ? stats->criPerStat : nullptr;
    return Passes(stat ? stat->Value() : 0.0f);
}

}  // namespace cb::domain
