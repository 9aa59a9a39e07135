#pragma once
// Rewarded ads over the mediation service: one awaitable answer per show from its callbacks, one
// rewarded ad kept loaded, and every step reported. A failed load is retried after
// min(2^(n+1), 64) seconds of scaled frame time for the n-th failure in a row, each wait
// lengthened by a random share of at most a quarter from the injected source (never shortened),
// so that many clients failing together do not retry in step.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/CancellationTokenSource.h"
#include "platform/async/CompletionSource.h"
#include "platform/device/IRewardedAdMediation.h"
#include "services/contracts/EconomyServices.h"

namespace cb::services {

// Where the ad steps are reported (analytics), and the external overlay count that keeps the
// analytics session alive while the ad covers the app.
class IAdReporter {
public:
    virtual ~IAdReporter() = default;
    virtual void NativePrompt(std::string_view kind, std::string_view at, std::string_view state) = 0;
    virtual void MediationInitialized() = 0;
    virtual void AdStart(const std::string& at) = 0;
    virtual void AdReward(const std::string& at, const std::string& reward, const std::string& amount) = 0;
    virtual void AdFail(const std::string& at, std::string_view reason) = 0;
    virtual void AdClick(const std::string& at) = 0;
    virtual void AdRevenuePaid(double revenue, const std::string& network, const std::string& unitId,
                               const std::string& at) = 0;
    virtual void PushExternalOverlay() = 0;
    virtual void PopExternalOverlay() = 0;
};

struct AdSettings {
    // "Ad_Enabled" (true without tables) and "Ad_RewardedUnitId_Android".
    std::function<bool()> Enabled;
    std::function<std::string()> UnitId;
    // The player holds the "AdRemove" ability effect.
    std::function<bool()> AdRemoved;
    // A value in [0, 1) per retry: the share of the quarter by which its wait is lengthened.
    std::function<double()> Jitter;
};

// The answer to a show for a player holding "AdRemove": no ad, the reward reported, Rewarded.
AdWatchResult RewardWithoutAd(IAdReporter& reporter, const std::string& at, const std::string& reward,
                              const std::string& rewardAmount);

class MediationAdService final : public IAdService {
public:
    static constexpr double MaxJitter = 0.25;
    static constexpr double MaxRetrySeconds = 64.0;

    MediationAdService(platform::device::IRewardedAdMediation& mediation, IAdReporter& reporter, AdSettings settings);
    ~MediationAdService() override;

    void Initialize() override;
    bool IsAdRemoved() const override;
    Task<AdWatchResult> ShowRewardedAd(std::string at, std::string reward, std::string rewardAmount) override;
    bool IsRewardedAdReady() const override;
    // Stops the callbacks, answers a pending show Unavailable and cancels pending retries.
    void Dispose();

    bool Enabled() const;
    const std::string& DebugAdUnitId() const { return unitId_; }
    // The wait before the retry after the n-th failure in a row (n from 0), before jitter.
    static double RetryBaseSeconds(int32_t attempt);

private:
    void Subscribe();
    void LoadNext();
    void OnLoadFailed();
    void Resolve(AdWatchResult result);
    Task<void> RetryAsync(double seconds, platform::async::CancellationToken token);

    platform::device::IRewardedAdMediation& mediation_;
    IAdReporter& reporter_;
    AdSettings settings_;
    std::unique_ptr<platform::async::CancellationTokenSource> cancel_ = std::make_unique<platform::async::CancellationTokenSource>();
    bool initializeRequested_ = false;
    bool subscribed_ = false;
    std::string unitId_;
    std::optional<platform::async::CompletionSource<AdWatchResult>> pending_;
    bool rewardGranted_ = false;
    int32_t retryAttempt_ = 0;
    std::string at_, reward_, rewardAmount_;
    std::optional<platform::device::AdRevenueInfo> pendingRevenue_;
    std::string pendingRevenueUnit_;
};

}  // namespace cb::services
