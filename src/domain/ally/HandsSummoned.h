#pragma once
// The zone beside the battle hand that holds the cards whose spirit is on the field. The hand
// creates it, binds itself to it and empties it whenever it opens for a battle; the spirit
// handler sends a card on when its spirit is gone (to the discard pile during the battle, to
// the draw pile after it).

#include <cstdint>
#include <vector>

namespace cb::domain {

class Card;
class IHands;

class HandsSummoned {
public:
    void Initialize(IHands* hands) { hands_ = hands; }
    const std::vector<Card*>& Cards() const { return cards_; }
    int32_t Count() const { return static_cast<int32_t>(cards_.size()); }

    // Adds a card that is not there yet (a missing card is ignored).
    void AddSummoned(Card* card);
    // Takes the card out onto the hand's discard pile (reason Use); false when it was not here.
    bool SendToCemetery(Card* card);
    // Takes the card out onto the hand's draw pile; false when it was not here.
    bool SendToDeck(Card* card);
    // Every card onto the draw pile in zone order; the number it held. Without a bound hand the
    // cards are dropped.
    int32_t AllToDeck();
    // Empties the zone without moving the cards.
    void Clear() { cards_.clear(); }

private:
    bool Remove(Card* card);

    std::vector<Card*> cards_;
    IHands* hands_ = nullptr;
};

}  // namespace cb::domain
