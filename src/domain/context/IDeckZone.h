/*
 * Lets callers read the draw pile in order, add a card, and remove one by position or by pointer.
 */
#pragma once
// The draw pile (top = last).

#include <cstdint>
#include <vector>

namespace cb::domain {

class Card;

class IDeckZone {
public:
    virtual ~IDeckZone() = default;
    virtual const std::vector<Card*>& Cards() const = 0;
    virtual void AddDeck(Card* card) = 0;
    virtual void RemoveDeck(int32_t index) = 0;
    virtual bool RemoveDeck(Card* card) = 0;
};

}  // namespace cb::domain
