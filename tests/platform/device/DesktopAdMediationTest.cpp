// The desktop stand-in of the rewarded-ad mediation: it answers every step at once, in the order
// a watched ad would, and records its calls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/device/DesktopAdMediation.h"

namespace {

using cb::platform::device::DesktopAdMediation;

TEST(DesktopAdMediationTest, InitialisesLoadsAndWatchesAtOnce) {
    cb::log::LogCapture logs;
    DesktopAdMediation mediation;
    std::vector<std::string> events;
    cb::platform::device::RewardedAdCallbacks on;
    on.Initialized = [&] { events.push_back("initialized"); };
    on.Loaded = [&](const std::string& unit) { events.push_back("loaded " + unit); };
    on.RewardReceived = [&](const std::string& unit) { events.push_back("reward " + unit); };
    on.Hidden = [&](const std::string& unit) { events.push_back("hidden " + unit); };
    mediation.SetCallbacks(on);

    EXPECT_FALSE(mediation.IsInitialized());
    mediation.Initialize();
    EXPECT_TRUE(mediation.IsInitialized());
    EXPECT_FALSE(mediation.IsRewardedAdReady("u1"));
    mediation.LoadRewardedAd("u1");
    EXPECT_TRUE(mediation.IsRewardedAdReady("u1"));
    mediation.ShowRewardedAd("u1");
    EXPECT_FALSE(mediation.IsRewardedAdReady("u1"));  // shown: the next one must be loaded
    EXPECT_EQ(events, (std::vector<std::string>{"initialized", "loaded u1", "reward u1", "hidden u1"}));
    EXPECT_EQ(mediation.Calls(), (std::vector<std::string>{"Initialize()", "LoadRewardedAd(u1)", "ShowRewardedAd(u1)"}));
    EXPECT_EQ(logs.Count(cb::log::Level::Info, "[DesktopAdMediation] ShowRewardedAd(u1)"), 1);

    // Without callbacks it still answers its calls.
    mediation.SetCallbacks({});
    mediation.LoadRewardedAd("u2");
    EXPECT_TRUE(mediation.IsRewardedAdReady("u2"));
}

}  // namespace
