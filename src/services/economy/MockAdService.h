#pragma once
// Rewarded ads without any ad: every show is answered Rewarded one frame later, with the start
// and the reward reported as a watched ad would be. A player holding "AdRemove" is answered at
// once, as by the registered service. Not registered by the root scope.

#include <functional>
#include <string>

#include "services/contracts/EconomyServices.h"

namespace cb::services {

class IAdReporter;
class IServiceHost;

class MockAdService final : public IAdService {
public:
    // adRemoved: the player holds the "AdRemove" ability effect (none: never).
    MockAdService(IAdReporter& reporter, IServiceHost& host, std::function<bool()> adRemoved);

    void Initialize() override {}
    bool IsAdRemoved() const override;
    Task<AdWatchResult> ShowRewardedAd(std::string at, std::string reward, std::string rewardAmount) override;
    bool IsRewardedAdReady() const override { return true; }

private:
    IAdReporter& reporter_;
    IServiceHost& host_;
    std::function<bool()> adRemoved_;
};

}  // namespace cb::services
