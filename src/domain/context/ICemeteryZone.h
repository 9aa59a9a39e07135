#pragma once
// The discard pile. The two moves keep the names the hand area uses: SendHandToCemetery takes a
// card from the pile into the hand, SendCemeteryToHand puts a hand card onto the pile.

#include <cstdint>

#include "domain/context/CardZoneEnums.h"

namespace cb::domain {

class Card;
class IHandCard;

class ICemeteryZone {
public:
    virtual ~ICemeteryZone() = default;
    virtual int32_t TurnActiveDiscardCount() const = 0;
    virtual int32_t CardCount() const = 0;
    virtual void AddCemetery(Card* card, CemeteryReason reason) = 0;
    virtual bool SendHandToCemetery(Card* card) = 0;
    virtual void SendCemeteryToHand(IHandCard* handCard, CemeteryReason reason) = 0;
    // Takes the card out of the pile without moving it anywhere (a destroyed card); false when
    // the pile does not hold it.
    virtual bool RemoveCemeteryCard(Card* card) = 0;
};

}  // namespace cb::domain
