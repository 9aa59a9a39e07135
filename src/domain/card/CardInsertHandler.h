#pragma once
// How card effects put new cards into play: CreateCards makes the instances (for this battle or
// for the rest of the run) and InsertWithPresentationAsync hands them to the hand area. The
// scene creates one and sets its battle context when it wakes.

#include <cstdint>
#include <functional>
#include <vector>

#include "domain/card/CardEnums.h"
#include "domain/context/CardZoneEnums.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {

class Card;
class IBattleContext;

class CardInsertHandler {
public:
    using Customizer = std::function<void(Card&)>;

    void SetContext(IBattleContext* battle) { battle_ = battle; }
    IBattleContext* Context() const { return battle_; }

    // count new instances of the template made through the battle context, each customised when
    // a customiser is given. Battle: registered as inserted for this battle; Game: added to the
    // run's deck (and the run told). Empty without a template, a context or a positive count.
    std::vector<Card*> CreateCards(const Card* cardTemplate, int32_t count, CardInsertDuration duration,
                                   const Customizer& customize = {});
    // Hands the cards to the hand area; completes at once for an empty list or without a
    // battle context and hand area.
    ::cb::platform::async::Task<void> InsertWithPresentationAsync(std::vector<Card*> cards, CardInsertTarget target,
                                                        CardInsertSource source, CemeteryReason reason,
                                                        bool insertAtFront, ::cb::platform::async::CancellationToken ct);

private:
    IBattleContext* battle_ = nullptr;
};

}  // namespace cb::domain
