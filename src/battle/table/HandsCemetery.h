#pragma once
// The discard pile in arrival order (first = oldest), the discard reasons with their triggers
// and counters, the CKeyDispose rule and a discarded card's return to the hand.
//
// The port's two moves keep their names, which say the opposite of what they do:
// SendCemeteryToHand puts a hand card onto the pile, SendHandToCemetery brings a card from the
// pile into the hand. Our own callers use the plain-named DiscardFromHand and ReturnToHand.

#include <cstdint>
#include <vector>

#include "domain/context/ICemeteryZone.h"

namespace cb::battle {

class HandCard;
class UICardHands;

class HandsCemetery final : public domain::ICemeteryZone {
public:
    explicit HandsCemetery(UICardHands& table) : table_(&table) {}
    HandsCemetery(const HandsCemetery&) = delete;
    HandsCemetery& operator=(const HandsCemetery&) = delete;
    // The pile's storage waits for the next battle's table.
    ~HandsCemetery() override;

    const std::vector<domain::Card*>& Cards() const { return cards_; }
    int32_t TurnActiveDiscardCount() const override { return turnActiveDiscardCount_; }
    int32_t BattleActiveDiscardCount() const { return battleActiveDiscardCount_; }
    int32_t CardCount() const override { return static_cast<int32_t>(cards_.size()); }
    // Appends the card with the rules of its reason, then the card's leave-for-the-pile hook.
    void AddCemetery(domain::Card* card, domain::CemeteryReason reason) override;
    // From the pile into the hand (the oldest card of the same code, at the hand's front).
    bool SendHandToCemetery(domain::Card* card) override { return ReturnToHand(card); }
    // From the hand onto the pile, unless a keyword of the card deals with it instead.
    void SendCemeteryToHand(domain::IHandCard* handCard, domain::CemeteryReason reason) override;

    bool ReturnToHand(domain::Card* card);
    void DiscardFromHand(HandCard& handCard, domain::CemeteryReason reason);

    void RemoveCemetery(int32_t index);
    bool RemoveCemeteryCard(domain::Card* card) override;
    // Moves the whole pile onto the draw pile, oldest first (so it ends lowest); the number moved.
    int32_t CemeteryToDeck();
    void ResetTurnCounters();
    void ResetBattleCounters();
    // CKeyDispose: a card discarded actively executes against targets chosen by its target
    // type, as if played but without mana, records or a second move to the pile.
    void TriggerDispose(domain::Card* card);
    void Clear() { cards_.clear(); }
    // Back to a new pile's state: empty, both counts 0.
    void StartOver() {
        cards_.clear();
        turnActiveDiscardCount_ = 0;
        battleActiveDiscardCount_ = 0;
    }
    // Room for that many cards, so a battle's discards fill the pile without growing it step by step
    // (with storage kept from an earlier table when there is some).
    void Reserve(size_t count);
    // Trades contents with cards (the piles of the actor in front): the buffers change owners,
    // nothing is copied.
    void SwapCards(std::vector<domain::Card*>& cards) { cards_.swap(cards); }

private:
    void EmitCount(int32_t type) const;

    UICardHands* table_;
    std::vector<domain::Card*> cards_;
    int32_t turnActiveDiscardCount_ = 0;
    int32_t battleActiveDiscardCount_ = 0;
};

}  // namespace cb::battle
