#pragma once
// Each card gained from a room reward (payload: the run's copy of the card) has a chance of
// "percent" (a count resolved with the context and no target) to gain one enhance level, with no
// upper limit. The levels are recorded on the card under "RelicsBhBootyCardEnhance_" + relic
// code (+ "#n" for the relic's n-th further enhance behaviour), which the card's saved state
// keeps; the end step (its end timing, or the relic's removal
// for end timing None) takes back from every card of the run deck exactly the levels recorded
// under that key, also when they were put back by a restored save rather than given since.

#include <memory>
#include <string>

#include "domain/card/CardBhCount.h"
#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhBootyCardEnhance final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr const char* KeyPrefix = "RelicsBhBootyCardEnhance_";

    RelicsBhBootyCardEnhance();
    ~RelicsBhBootyCardEnhance() override;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    bool OnEnd(Relics& relics, IBattleContext* context) override;
    // The chance in percent.
    int32_t GetPercent(const CountSources& battle) const;
    // The key of this behaviour's levels on a card.
    std::string GetGrantKey(const Relics& relics) const;

private:
    std::unique_ptr<CardBhCount> percent_;
};

}  // namespace cb::domain
