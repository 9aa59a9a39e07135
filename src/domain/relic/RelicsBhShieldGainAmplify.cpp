/*
 * Connects the player's shield gain to RelicsPlayerAmplify through a getter and a setter, and
 * holds no timing or arithmetic itself.
 */
#include "domain/relic/RelicsBhShieldGainAmplify.h"

#include "domain/creature/IPlayerCombatant.h"
#include "domain/relic/RelicsBehaviorFields.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhShieldGainAmplify::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhShieldGainAmplify>("RelicsBhShieldGainAmplify").Field("_value", &RelicsBhShieldGainAmplify::value_));
    return info;
}

// Must read the same property that Write sets, or a changed value would be computed from one and
// stored in another.
float RelicsBhShieldGainAmplify::Read(const IPlayerCombatant& player) const { return player.IncreasedShieldGain(); }
void RelicsBhShieldGainAmplify::Write(IPlayerCombatant& player, float value) const { player.SetIncreasedShieldGain(value); }

}  // namespace cb::domain
