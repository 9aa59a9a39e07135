#pragma once
// Draws cards: "count" (a count descriptor) cards from the deck into the hand, as an ability
// draw. CardBgDraw is the same behaviour under its second class name.

#include "domain/card/CardBehavior.h"
#include "domain/card/CardBhCount.h"

namespace cb::domain {

class CardBhDraw : public CardBehavior {
    CB_BEHAVIOR_CLASS()
public:
    ::cb::platform::async::Task<void> ExecuteAsync(CardBehaviorContext context, ::cb::platform::async::CancellationToken ct) override;
    AutoPhase GetAutoPhase() const override { return AutoPhase::DrawUp; }
    bool KeepsNoInstanceState() const override { return true; }
    void AddEstimate(CardEffectEstimate& estimate, const Card& card, IBattleContext* battle) const override;

    const CardBhCount& Count() const { return count_; }
    CardBhCount& MutableCount() { return count_; }

protected:
    template <class C>
    static ::cb::tables::BehaviorClassInfo Describe(const char* name, const char* fullName);

    CardBhCount count_;
};

class CardBgDraw final : public CardBhDraw {
    CB_BEHAVIOR_CLASS()
};

}  // namespace cb::domain
