#pragma once

#include "platform/device/CallJournal.h"
#include "platform/device/IRewardedAdMediation.h"

namespace cb::platform::device {

// A mediation service without ads: it initialises and loads at once, and a show is watched to
// the end at once (reward, then hidden). Records "Initialize()", "LoadRewardedAd(<unit>)",
// "ShowRewardedAd(<unit>)".
class DesktopAdMediation final : public IRewardedAdMediation, public CallJournal {
public:
    DesktopAdMediation() : CallJournal("DesktopAdMediation") {}
    void SetCallbacks(RewardedAdCallbacks callbacks) override { callbacks_ = std::move(callbacks); }
    void Initialize() override;
    bool IsInitialized() const override { return initialized_; }
    void SetVerboseLogging(bool) override {}
    void LoadRewardedAd(const std::string& unitId) override;
    bool IsRewardedAdReady(const std::string&) const override { return ready_; }
    void ShowRewardedAd(const std::string& unitId) override;

private:
    RewardedAdCallbacks callbacks_;
    bool initialized_ = false;
    bool ready_ = false;
};

}  // namespace cb::platform::device
