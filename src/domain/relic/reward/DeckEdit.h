#pragma once
// The deck edits every source of rewards shares: enhance or remove a card of the run deck
// through the card picker, or give one away for a random replacement. Static; no state.

#include <memory>
#include <vector>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {

class Card;
class BattleRunDataFacet;
class IBattleContext;

class DeckEdit {
public:
    using Ct = platform::async::CancellationToken;

    // The run deck's cards, in order, that can still be enhanced and do not raise their own
    // level; empty without a context, run data or deck.
    static std::vector<Card*> EnhanceCandidates(BattleRunDataFacet* context);
    // The picker's enhance choice over the candidates (it applies the enhancement): the
    // enhanced card, or null when cancelled or without a picker.
    static platform::async::Task<Card*> ChooseEnhance(IBattleContext* context, Ct ct);
    // The picker's removal choice over the run deck (it removes the card): the removed card, or
    // null when cancelled or without a picker.
    static platform::async::Task<Card*> ChooseRemove(IBattleContext* context, Ct ct);
    // The player gives a card of the run deck away for the replacement PickReplacement offers:
    // the card given away, or null (no replacement, cancelled, no picker). The given card's
    // battle state is cleared; the replacement's copy joins the deck; neither change counts as
    // an acquisition or a removal.
    static platform::async::Task<Card*> SwapRandom(IBattleContext* context, Ct ct);
    // The card a swap offers: a random unlocked card of the deck definition's allowed cards,
    // preferring those the run deck does not hold and leaving out those at their limit (unless
    // that leaves none); null without a context, run data or deck definition. Shuffled on the battle's reward stream.
    static std::shared_ptr<const Card> PickReplacement(IBattleContext* context);
};

}  // namespace cb::domain
