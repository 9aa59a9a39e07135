#pragma once
// Discards chosen hand cards: before its card is played the player picks exactly "count" (a
// count descriptor) other hand cards, which this behaviour puts onto the discard pile as an
// active discard. The choice is spent by the first run, so a repeated play discards once.
// Auto-play never plays a card that needs a hand selection.

#include "domain/card/CardBehavior.h"
#include "domain/card/CardBhCount.h"
#include "domain/card/IRequireHandSelect.h"

namespace cb::domain {

class CardBhDiscardHand final : public CardBehavior, public IRequireHandSelect {
    CB_BEHAVIOR_CLASS()
public:
    ::cb::platform::async::Task<void> ExecuteAsync(CardBehaviorContext context, ::cb::platform::async::CancellationToken ct) override;
    // The choice it spends is the card's (SelectedHandCards), not the object's.
    bool KeepsNoInstanceState() const override { return true; }

    int32_t GetHandSelectCount(IBattleContext* battle) const override;
    HandSelectMode Mode() const override { return HandSelectMode::Exact; }
    // No verb of its own: the panel shows its plain prompt.
    std::string ActionVerb() const override { return {}; }

    CardBhCount count;
};

}  // namespace cb::domain
