#pragma once
// The battle resources the mana, hand and draw relic behaviours change: the player's Mana stat
// (per-turn mana for the rest of the run) and Hands stat (hand size), draws through the hand
// zone, the hand's current mana, and a buddy's bonuses for its next acting turn.

#include <cstdint>
#include <functional>
#include <vector>

#include "domain/relic/RelicsEnums.h"

namespace cb::core {
class Stat;
}

namespace cb::domain {

class BuddyHandsState;
class Creature;
class BattleHandAreaFacet;
class BattleSidesFacet;

class RelicsResources {
public:
    static core::Stat* Mana(BattleSidesFacet* context);
    static core::Stat* Hands(BattleSidesFacet* context);
    // Adds to the stat's default value (nothing without the stat).
    static void RaiseDefault(core::Stat* stat, float amount);
    // Starts an ability draw of count cards (nothing without a hand or for count below 1).
    static void Draw(BattleHandAreaFacet* context, int32_t count);
    // The hand's mana now (0 without a hand).
    static int32_t CurrentMana(BattleHandAreaFacet* context);
    // Entries of the turn's played-card record (one per resolution).
    static int32_t TurnPlays(BattleHandAreaFacet* context);
    // A firing for all allies: grantPlayer for the player among allies, and for each buddy
    // with a hands state "count" more of the next-acting-turn bonus named by buddyBonus
    // (PendingBonusMana or PendingBonusHandCount), only when the effect has an end timing (a
    // run-long effect reaches the buddies through the battle's permanent ally resources).
    static void ShareAmongAllies(const std::vector<Creature*>& allies, BattleSidesFacet* context, RelicsBhEndTiming endTiming,
                                 int32_t BuddyHandsState::*buddyBonus, int32_t count, const std::function<void()>& grantPlayer);
};

}  // namespace cb::domain
