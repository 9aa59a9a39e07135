#pragma once
// Raises the player's heal amplifier (heals of the player) by "value" percent for its period.

#include "domain/relic/RelicsPlayerAmplify.h"

namespace cb::domain {

class RelicsBhHealAmplify final : public RelicsPlayerAmplify {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhHealAmplify() : RelicsPlayerAmplify(30) {}

protected:
    float Read(const IPlayerCombatant& player) const override;
    void Write(IPlayerCombatant& player, float value) const override;
};

}  // namespace cb::domain
