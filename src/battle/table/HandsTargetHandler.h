#pragma once
// Which hand card is being aimed, the target mode, the aimed enemy and ally, and the final
// targets of a released card by its target type:
//   Instance  -> no targets (the play shows its effect on the caster)
//   AllTarget -> every reserve-alive enemy; no play without one
//   OneTarget -> the aimed enemy while it is reserve-alive; else no play
//   Player    -> the acting caster while alive; else no play
//   OneAlly   -> the aimed ally while alive, else the caster while alive; else no play
// Pointer stepping and the arrow belong to the screens; they set the aimed creatures here.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "domain/context/CardZoneEnums.h"

namespace cb::domain {
class Creature;
}  // namespace cb::domain

namespace cb::battle {

class HandCard;

class HandsTargetHandler {
public:
    void Initialize();
    // Selects the card when the mana covers its cost (both aims forgotten); false otherwise.
    bool OnCardPtrDown(HandCard& handCard, int32_t currentMana);
    // Use: target mode for the aimed types; Origin: off; View: no change.
    void OnCardMode(domain::HandCardMode mode);
    void ClearSelection();
    void ClearTarget() { targetEnemy_ = nullptr; }
    void SetAutoTarget(domain::Creature* creature) { targetEnemy_ = creature; }
    void SetTargetAlly(domain::Creature* creature) { targetAlly_ = creature; }
    domain::Creature* TargetEnemy() const { return targetEnemy_; }
    domain::Creature* TargetAlly() const { return targetAlly_; }
    HandCard* SelectedCard() const { return selectedCard_; }
    bool IsTargetMode() const { return isTargetMode_; }

    // The targets of a release (a new list), or none when the card must not be played.
    std::optional<std::vector<domain::Creature*>> ResolveTargets(const HandCard& handCard,
                                                                 std::span<domain::Creature* const> aliveEnemies,
                                                                 domain::Creature* caster) const;

private:
    domain::Creature* targetEnemy_ = nullptr;
    domain::Creature* targetAlly_ = nullptr;
    HandCard* selectedCard_ = nullptr;
    bool isTargetMode_ = false;
};

}  // namespace cb::battle
