#pragma once
// One buddy's cards and mana during a battle. The battle side seeds one per buddy for every
// battle and attaches it to the buddy's creature; on the buddy's turn the hand takes the piles
// as its draw and discard piles, starts with Mana + PendingBonusMana mana, draws HandCount +
// PendingBonusHandCount cards and sets both next-turn bonuses back to 0 (TakeTurnBudget).

#include <cstdint>
#include <vector>

#include "platform/async/KeptBlocks.h"

namespace cb::domain {

class Card;

// Every battle seeds its buddies' states anew: their storage is kept per thread.
class BuddyHandsState : public platform::async::KeptStorage<BuddyHandsState, 8> {
public:
    // Seeding defaults: a buddy row without a hand size draws this many, without mana has this.
    static constexpr int32_t DEFAULT_HAND_COUNT = 3;
    static constexpr int32_t DEFAULT_MANA = 2;

    BuddyHandsState(int32_t handCount, int32_t mana) : HandCount(handCount), Mana(mana) {}

    // The seeding rule: the row's value (the default when it is 0 or less) plus the run's bonus.
    static int32_t SeedHandCount(int32_t rowHandCount, int32_t relicBonus);
    static int32_t SeedMana(int32_t manaAtTier, int32_t relicBonus);

    struct TurnBudget {
        int32_t Mana = 0;
        int32_t Draw = 0;
    };
    // The mana and draws of the buddy's turn starting now; clears the next-turn bonuses.
    TurnBudget TakeTurnBudget();

    std::vector<Card*> Deck;
    std::vector<Card*> Cemetery;
    int32_t HandCount = 0;
    int32_t PendingBonusHandCount = 0;
    int32_t Mana = 0;
    int32_t PendingBonusMana = 0;
};

}  // namespace cb::domain
