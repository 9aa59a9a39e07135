#pragma once
// Effect nodes that give or take run relics. None of them backs out: a code that names no relic,
// a relic the run already holds (or does not hold, for the removal) make them do nothing and go
// on.

#include <string>
#include <vector>

#include "domain/graph/mystery/MRNode.h"

namespace cb::domain {

// The run gets the relic of code RelicCode (with the relic-obtain presentation) unless it holds
// it already.
class MREffRelicObtainNode final : public MREffectNode {
    CB_BEHAVIOR_CLASS()
public:
    std::string RelicCode;
    platform::async::Task<bool> ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct) override;
    std::string GetEffectDescription(IBattleContext* context) const override;
    ExtraDescList GetExtraDescriptions(IBattleContext* context) const override;
};

// The run gets one relic drawn from RelicCodes (codes that name no relic are skipped; an empty
// pool draws from the tables' random relic pool), never one it holds, on the run's streams.
class MREffRelicObtainRandomNode final : public MREffectNode {
    CB_BEHAVIOR_CLASS()
public:
    std::vector<std::string> RelicCodes;
    platform::async::Task<bool> ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct) override;
    std::string GetEffectDescription(IBattleContext* context) const override;
};

// The run loses its relic of code RelicCode.
class MREffRemoveRelicNode final : public MREffectNode {
    CB_BEHAVIOR_CLASS()
public:
    std::string RelicCode;
    platform::async::Task<bool> ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct) override;
    std::string GetEffectDescription(IBattleContext* context) const override;
};

}  // namespace cb::domain
