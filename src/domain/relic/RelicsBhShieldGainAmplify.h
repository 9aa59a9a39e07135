#pragma once
// Raises the player's shield gain (relic shields of the player) by "value" percent for its period.

#include "domain/relic/RelicsPlayerAmplify.h"

namespace cb::domain {

class RelicsBhShieldGainAmplify final : public RelicsPlayerAmplify {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhShieldGainAmplify() : RelicsPlayerAmplify(10) {}

protected:
    float Read(const IPlayerCombatant& player) const override;
    void Write(IPlayerCombatant& player, float value) const override;
};

}  // namespace cb::domain
