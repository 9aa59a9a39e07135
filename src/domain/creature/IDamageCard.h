#pragma once
// What a hit reads of the card that deals it. The battle card implements it; the damage path
// and the damage reservations know a card only through this view (by identity).

namespace cb::domain {

struct DamageContext;

class IDamageCard {
public:
    virtual ~IDamageCard() = default;
    // 1 + the card's runtime damage bonus.
    virtual float DamageMultiplier() const = 0;
    // The product of (1 + bonus) over the card's runtime modifiers whose hit conditions all hold
    // for the context; 1 when there are none.
    virtual float GetConditionalMultiplier(const DamageContext& context) const = 0;
};

}  // namespace cb::domain
