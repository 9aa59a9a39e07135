/*
 * Plays the ad flow inside the calling stack. Each step records first, so a failing journal throws
 * before any state changes or callback runs.
 */
#include "platform/device/DesktopAdMediation.h"

namespace cb::platform::device {

void DesktopAdMediation::Initialize() {
    Record("Initialize()");
    initialized_ = true;
    if (callbacks_.Initialized) callbacks_.Initialized();
}

void DesktopAdMediation::LoadRewardedAd(const std::string& unitId) {
    Record("LoadRewardedAd(" + unitId + ")");
    ready_ = true;
    if (callbacks_.Loaded) callbacks_.Loaded(unitId);
}

void DesktopAdMediation::ShowRewardedAd(const std::string& unitId) {
    Record("ShowRewardedAd(" + unitId + ")");
    // Cleared before the callbacks, so a handler that loads the next ad leaves ready_ true.
    ready_ = false;
    if (callbacks_.RewardReceived) callbacks_.RewardReceived(unitId);
    if (callbacks_.Hidden) callbacks_.Hidden(unitId);
}

}  // namespace cb::platform::device
