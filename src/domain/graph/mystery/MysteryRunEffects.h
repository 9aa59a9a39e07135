#pragma once
// Effect nodes that change the run's currencies, the hand size, the starting mana and the map
// session's follow-up events. None of them backs out: a missing currency, context or session,
// or an amount of nothing, makes them do nothing and go on.

#include <cstdint>
#include <string>

#include "domain/graph/mystery/MRNode.h"

namespace cb::domain {

// The run gains Amount of the currency (its presentation is not waited for; a failure of it is
// logged).
class MREffCurrencyNode final : public MREffectNode {
    CB_BEHAVIOR_CLASS()
public:
    std::string CurrencyCode;
    int32_t Amount = 0;
    platform::async::Task<bool> ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct) override;
    std::string GetEffectDescription(IBattleContext* context) const override;
};

// The run spends Amount of the currency, or all it holds when that is less: the cost never
// blocks (an option that needs the amount must be gated on it).
class MREffCurrencyCostNode final : public MREffectNode {
    CB_BEHAVIOR_CLASS()
public:
    std::string CurrencyCode;
    int32_t Amount = 0;
    platform::async::Task<bool> ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct) override;
    std::string GetEffectDescription(IBattleContext* context) const override;
};

// The hand size changes by Amount (negative lowers it), never below 0.
class MREffHandsNode final : public MREffectNode {
    CB_BEHAVIOR_CLASS()
public:
    int32_t Amount = 0;
    platform::async::Task<bool> ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct) override;
    std::string GetEffectDescription(IBattleContext* context) const override;
};

// The hand's starting mana changes by Amount, never below 0: a rise with the mana-gain
// presentation, a fall without one.
class MREffManaNode final : public MREffectNode {
    CB_BEHAVIOR_CLASS()
public:
    int32_t Amount = 0;
    platform::async::Task<bool> ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct) override;
    std::string GetEffectDescription(IBattleContext* context) const override;
};

// The event FollowUpRoom waits for a mystery room of the next chapter.
class MREffSetMysteryRoomNode final : public MREffectNode {
    CB_BEHAVIOR_CLASS()
public:
    std::string FollowUpRoom;
    platform::async::Task<bool> ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct) override;
};

}  // namespace cb::domain
