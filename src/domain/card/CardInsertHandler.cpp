/*
 * Creates card instances from a template and passes finished cards on to the hand area. The two
 * steps are separate calls: CreateCards only makes and registers the cards, and they reach a card
 * zone when the caller gives them to InsertWithPresentationAsync. Both go through the battle
 * context, which must be set first, or they do nothing.
 */
#include "domain/card/CardInsertHandler.h"

#include "domain/card/Card.h"
#include "domain/creature/IBattleContext.h"
#include "domain/context/IHands.h"
#include "domain/creature/IRelicHooks.h"

namespace cb::domain {

std::vector<Card*> CardInsertHandler::CreateCards(const Card* cardTemplate, int32_t count, CardInsertDuration duration,
                                                  const Customizer& customize) {
    std::vector<Card*> out;
    if (!cardTemplate || !battle_ || count <= 0) return out;
    // Run data is fetched only for Game, so a null run below also covers Battle.
    IRunData* run = duration == CardInsertDuration::Game ? battle_->GameUserData() : nullptr;
    out.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        Card* card = battle_->InstanceCard(*cardTemplate);
        // A failed instance is skipped, so the result may hold fewer cards than count.
        if (!card) continue;
        // Customising comes before registration, so the battle or the run's deck receives the card
        // in its final form.
        if (customize) customize(*card);
        if (duration == CardInsertDuration::Battle) {
            battle_->AddBattleInsertedCard(card);
        } else if (run) {
            run->AddDeckCard(card);
        }
        out.push_back(card);
    }
    // The run is told once after the loop, not per card, and not at all when no card was made.
    if (run && !out.empty()) run->NotifyCardsChanged();
    return out;
}

::cb::platform::async::Task<void> CardInsertHandler::InsertWithPresentationAsync(std::vector<Card*> cards, CardInsertTarget target,
                                                                       CardInsertSource source, CemeteryReason reason,
                                                                       bool insertAtFront, ::cb::platform::async::CancellationToken ct) {
    IHands* hands = battle_ ? battle_->UICardHands() : nullptr;
    if (cards.empty() || !hands) return ::cb::platform::async::Task<void>::CompletedTask();
    return hands->InsertCardsAsync(std::move(cards), target, source, reason, insertAtFront, std::move(ct));
}

}  // namespace cb::domain
