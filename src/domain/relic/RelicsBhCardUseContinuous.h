#pragma once
// Before a card resolves: the card "card" (its code or alias) resolves one extra time with
// "chance" percent. The extra resolution is a card modifier keyed by this behaviour, taken off
// when the next card is about to resolve, at the end step and at every battle start. A failed
// roll spends no use.

#include <string>

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhCardUseContinuous final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhCardUseContinuous() = default;
    bool Accepts(const RelicTriggerPayload&) const override { return false; }
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    void OnBeforeCardUse(Relics& relics, Card& card, IBattleContext* context) override;
    bool OnEnd(Relics& relics, IBattleContext* context) override;
    Card* ModifiedCard() const { return modified_; }

protected:
    void OnResetBattleState(IBattleContext*) override { Clear(); }

private:
    void Clear();

    std::string card_;
    float chance_ = 0;
    Card* modified_ = nullptr;
};

}  // namespace cb::domain
