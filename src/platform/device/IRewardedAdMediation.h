#pragma once
// The rewarded-ad mediation service: initialisation, loading and showing a rewarded ad of a unit,
// and the callbacks through which it answers. Callbacks run on the main thread.

#include <functional>
#include <string>

namespace cb::platform::device {

struct AdRevenueInfo {
    double Revenue = 0.0;
    std::string NetworkName;
};

struct RewardedAdCallbacks {
    std::function<void()> Initialized;
    std::function<void(const std::string& unitId)> Loaded;
    std::function<void(const std::string& unitId, const std::string& error)> LoadFailed;
    std::function<void(const std::string& unitId, const std::string& message)> DisplayFailed;
    std::function<void(const std::string& unitId)> RewardReceived;
    std::function<void(const std::string& unitId)> Hidden;
    std::function<void(const std::string& unitId, const AdRevenueInfo& info)> RevenuePaid;
    std::function<void(const std::string& unitId)> Clicked;
};

class IRewardedAdMediation {
public:
    virtual ~IRewardedAdMediation() = default;
    // Replaces the callbacks; empty callbacks stop them.
    virtual void SetCallbacks(RewardedAdCallbacks callbacks) = 0;
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SetVerboseLogging(bool on) = 0;
    virtual void LoadRewardedAd(const std::string& unitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& unitId) const = 0;
    virtual void ShowRewardedAd(const std::string& unitId) = 0;
};

}  // namespace cb::platform::device
