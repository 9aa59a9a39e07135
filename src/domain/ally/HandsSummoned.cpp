/*
 * Keeps an ordered list of cards without duplicates and passes them on to the piles of the bound
 * hand. Both single-card sends go through Remove, so a card has left the list before a pile
 * receives it.
 */
#include "domain/ally/HandsSummoned.h"

#include <algorithm>

#include "domain/context/ICemeteryZone.h"
#include "domain/context/IDeckZone.h"
#include "domain/context/IHands.h"

namespace cb::domain {

void HandsSummoned::AddSummoned(Card* card) {
    if (!card || std::find(cards_.begin(), cards_.end(), card) != cards_.end()) return;
    cards_.push_back(card);
}

bool HandsSummoned::Remove(Card* card) {
    const auto it = std::find(cards_.begin(), cards_.end(), card);
    if (!card || it == cards_.end()) return false;
    cards_.erase(it);
    return true;
}

bool HandsSummoned::SendToCemetery(Card* card) {
    if (!Remove(card)) return false;
    // Without a bound hand or a pile the card is still gone from here, and the answer stays true.
    if (ICemeteryZone* cemetery = hands_ ? hands_->HandsCemetery() : nullptr) cemetery->AddCemetery(card, CemeteryReason::Use);
    return true;
}

bool HandsSummoned::SendToDeck(Card* card) {
    if (!Remove(card)) return false;
    if (IDeckZone* deck = hands_ ? hands_->HandsDeck() : nullptr) deck->AddDeck(card);
    return true;
}

int32_t HandsSummoned::AllToDeck() {
    // Emptied before the loop, so AddDeck code that reaches back into this zone cannot disturb the
    // iteration.
    const std::vector<Card*> moving = std::move(cards_);
    cards_.clear();
    if (IDeckZone* deck = hands_ ? hands_->HandsDeck() : nullptr) {
        for (Card* card : moving) deck->AddDeck(card);
    }
    return static_cast<int32_t>(moving.size());
}

}  // namespace cb::domain
