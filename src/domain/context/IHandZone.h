#pragma once
// The hand itself: the cards held, drawing, adding and removing hand cards.

#include <cstdint>
#include <vector>

#include "domain/context/CardZoneEnums.h"
#include "platform/async/Task.h"

namespace cb::domain {

class Card;
class IHandCard;

class IHandZone {
public:
    virtual ~IHandZone() = default;
    virtual const std::vector<IHandCard*>& HandCards() const = 0;
    // Starts a draw without waiting; a draw already running takes the count on.
    virtual void Draw(int32_t count, DrawOrigin origin) = 0;
    // Cards drawn by abilities (every draw but the turn draw) in this battle.
    virtual int32_t BattleAbilityDrawCount() const = 0;
    virtual ::cb::platform::async::Task<IHandCard*> AddHand(Card* card, bool insertAtFront) = 0;
    virtual void RemoveHand(IHandCard* handCard) = 0;
    // Removes the card from the hand with the vanish presentation (it goes to no pile).
    virtual void RemoveHandVanish(IHandCard* handCard) = 0;
};

}  // namespace cb::domain
