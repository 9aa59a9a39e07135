#pragma once
// The battle resources the mana, hand and draw relic behaviours change: the player's Mana stat
// (per-turn mana for the rest of the run) and Hands stat (hand size), draws through the hand
// zone, the hand's current mana, and a buddy's bonuses for its next acting turn.

#include <cstdint>

#include "domain/relic/RelicsEnums.h"

namespace cb::core {
class Stat;
}

namespace cb::domain {

class BuddyHandsState;
class Creature;
class IBattleContext;

class RelicsResources {
public:
    static core::Stat* Mana(IBattleContext* context);
    static core::Stat* Hands(IBattleContext* context);
    // Adds to the stat's default value (nothing without the stat).
    static void RaiseDefault(core::Stat* stat, float amount);
    // Starts an ability draw of count cards (nothing without a hand or for count below 1).
    static void Draw(IBattleContext* context, int32_t count);
    // The hand's mana now (0 without a hand).
    static int32_t CurrentMana(IBattleContext* context);
    // Entries of the turn's played-card record (one per resolution).
    static int32_t TurnPlays(IBattleContext* context);
    // The hand state whose next-turn bonuses a firing adds to: the ally's when it is a buddy
    // with one and the effect has an end timing; null otherwise (a run-long effect reaches the
    // buddies through the battle's permanent ally resources instead).
    static BuddyHandsState* PendingBuddyHands(Creature* ally, RelicsBhEndTiming endTiming);
};

}  // namespace cb::domain
