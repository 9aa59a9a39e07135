/*
 * Answers a show without contacting an ad network, going through the same reporter calls in the
 * order start, then reward.
 */
#include "services/economy/MockAdService.h"

#include <utility>

#include "services/economy/MediationAdService.h"
#include "services/growth/IServiceHost.h"

namespace cb::services {

MockAdService::MockAdService(IAdReporter& reporter, IServiceHost& host, std::function<bool()> adRemoved)
    : reporter_(reporter), host_(host), adRemoved_(std::move(adRemoved)) {}

bool MockAdService::IsAdRemoved() const { return adRemoved_ && adRemoved_(); }

Task<AdWatchResult> MockAdService::ShowRewardedAd(std::string at, std::string reward, std::string rewardAmount) {
    // Tested before the yield, so this answer costs no frame and no start is reported from here.
    if (IsAdRemoved()) co_return RewardWithoutAd(reporter_, at, reward, rewardAmount);
    co_await host_.YieldAsync();
    reporter_.AdStart(at);
    reporter_.AdReward(at, reward, rewardAmount);
    co_return AdWatchResult::Rewarded;
}

}  // namespace cb::services
