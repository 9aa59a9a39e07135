#pragma once
// The hand area: its zones, the play ledgers of this round and the previous one, and the one
// way card effects put new cards into play (InsertCardsAsync). Implemented by the hand area;
// the card domain reaches the hand only through it.

#include <cstdint>
#include <vector>

#include "domain/context/CardZoneEnums.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {

class Card;
class Creature;
class IHandZone;
class IManaZone;
class ICemeteryZone;
class IDeckZone;
class HandsSummoned;

class IHands {
public:
    virtual ~IHands() = default;
    virtual IHandZone* HandsSort() = 0;
    virtual IManaZone* HandsMana() = 0;
    virtual ICemeteryZone* HandsCemetery() = 0;
    virtual IDeckZone* HandsDeck() = 0;
    // Cards played this round / the previous round, one entry per repeat, in play order.
    virtual const std::vector<Card*>& CurrentTurnUseCards() const = 0;
    virtual const std::vector<Card*>& PreviousTurnUseCards() const = 0;
    // The plays of one actor (every play when actor is null) of this or the previous round.
    virtual void FillUseCardsOf(const Creature* actor, bool previousRound, std::vector<Card*>& result) const = 0;
    virtual int32_t UseCountOf(const Creature* actor) const = 0;
    virtual int32_t TurnZeroCostUseCount() const = 0;
    // The zone holding the cards whose spirit is on the field; null when the hand has none.
    virtual HandsSummoned* Summoned() { return nullptr; }
    virtual ::cb::platform::async::Task<void> InsertCardsAsync(std::vector<Card*> cards, CardInsertTarget target,
                                                     CardInsertSource source, CemeteryReason reason, bool insertAtFront,
                                                     ::cb::platform::async::CancellationToken ct) = 0;
};

}  // namespace cb::domain
