#pragma once
// Applies a buff: "count" (a count descriptor) stacks of the buff coded "buff" to each target,
// cast by the caster (through the caster's buff list), with the authored "overrides". A buff code
// the battle does not know applies nothing and says so once per run.

#include <string>
#include <vector>

#include "domain/buff/BuffOverride.h"
#include "domain/card/CardBehavior.h"
#include "domain/card/CardBhCount.h"

namespace cb::domain {

class CardBhBuff final : public CardBehavior {
    CB_BEHAVIOR_CLASS()
public:
    ::cb::platform::async::Task<void> ExecuteAsync(CardBehaviorContext context, ::cb::platform::async::CancellationToken ct) override;
    AutoPhase GetAutoPhase() const override { return AutoPhase::Amplify; }
    bool KeepsNoInstanceState() const override { return true; }
    void AddEstimate(CardEffectEstimate& estimate, const Card& card, IBattleContext* battle) const override;
    CardMotionType MotionType(const Card& card) const override;

    std::string buff;
    CardBhCount count;
    std::vector<BuffOverride> overrides;
};

}  // namespace cb::domain
