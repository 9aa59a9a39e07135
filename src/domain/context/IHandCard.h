#pragma once
// The domain's view of one card in the hand (implemented by the hand card visual): the card it
// shows and the few things card effects ask of the visual.

#include <string>

namespace cb::domain {

class Card;

class IHandCard {
public:
    virtual ~IHandCard() = default;
    virtual Card* GetCard() const = 0;
    virtual bool IsCardViewAlive() const = 0;
    virtual void Destroy() = 0;
    virtual void ChangeCard(Card* card) = 0;
    virtual void SmokeParticle() = 0;
    // Plays the effect of that key on the card visual.
    virtual void CardEffect(const std::string& effectKey) = 0;
};

}  // namespace cb::domain
