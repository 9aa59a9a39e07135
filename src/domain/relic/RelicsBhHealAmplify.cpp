/*
 * Binds the shared amplify behaviour to the player's heal amplifier. Read and Write must address
 * the same quantity, because they are the base class's access to it and a mismatched pair would
 * change one value from the reading of another.
 */
#include "domain/relic/RelicsBhHealAmplify.h"

#include "domain/creature/IPlayerCombatant.h"
#include "domain/relic/RelicsBehaviorFields.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhHealAmplify::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhHealAmplify>("RelicsBhHealAmplify").Field("_value", &RelicsBhHealAmplify::value_));
    return info;
}

float RelicsBhHealAmplify::Read(const IPlayerCombatant& player) const { return player.HealAmplifier(); }
void RelicsBhHealAmplify::Write(IPlayerCombatant& player, float value) const { player.SetHealAmplifier(value); }

}  // namespace cb::domain
