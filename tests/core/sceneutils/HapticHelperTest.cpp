/*
 * Checks when a haptic request reaches the vibrator and in which form, using a desktop device that
 * records its calls. HapticHelper keeps its state in statics: the bound services, the API level,
 * the on/off switch, the time of the last throttled impact and a remembered failure. The fixture
 * therefore binds and resets it before each test, and a test that needs a fresh reading calls
 * Rebind again. Time is a plain float that the bound clock reads, so throttling is tested without
 * waiting.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/sceneutils/HapticHelper.h"
#include "platform/base/Log.h"
#include "platform/base/MemoryPreferences.h"
#include "platform/device/DesktopDevice.h"

using namespace cb::core;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class HapticHelperTest : public ::testing::Test {
protected:
    cb::MemoryPreferences prefs;
    cb::platform::device::DesktopDevice device;
    // Seconds as the bound clock reports them; the lambda reads this field at each call, so
    // assigning to it moves time.
    float now = 10.0f;
    cb::log::LogCapture logs;  // keeps the stand-ins' lines out of the test output
    void SetUp() override {
        device.System.SetApiLevel(30);
        Rebind();
    }
    // Binding alone is not enough: the reset drops what was cached from the earlier binding, such
    // as the API level and a remembered failure. The vibrator is passed as a getter, so a later
    // change of HasVibrator is seen when the getter runs.
    void Rebind() {
        HapticHelper::Bind({&prefs, [this] { return now; },
                            [this]() -> cb::platform::device::IVibrator* { return device.Services().Vibrator; }, &device.System});
        HapticHelper::ResetStatics();
    }
};

TEST_F(HapticHelperTest, OneShotOnNewDevicesPlainVibrationOnOld) {
    HapticHelper::LightImpact();
    HapticHelper::LightImpact();
    EXPECT_THAT(device.Vibrator.Calls(), ElementsAre("VibrateOneShot(25, 80)", "VibrateOneShot(25, 80)"));
    EXPECT_THAT(device.System.Calls(), ElementsAre("ApiLevel()"));  // read once

    device.Vibrator.ClearCalls();
    // The level was cached by the first impact, so the change to 25 takes effect only through the
    // Rebind that follows.
    device.System.SetApiLevel(25);
    Rebind();
    HapticHelper::LightImpact();
    EXPECT_THAT(device.Vibrator.Calls(), ElementsAre("Vibrate(20)"));
}

// The calls fall at 10.00, 10.03, 10.06 and 10.09 with a window of 0.08 s. The fourth passes
// because it is 0.09 s after the first; a blocked call does not restart the window, or 10.09 would
// be just 0.03 s after the last one.
TEST_F(HapticHelperTest, ThrottledCallsThirtyMillisecondsApartPassFirstAndFourth) {
    for (int i = 0; i < 4; ++i) {
        now = 10.0f + 0.03f * static_cast<float>(i);
        HapticHelper::LightImpactThrottled();
    }
    EXPECT_EQ(device.Vibrator.Calls().size(), 2u);
}

TEST_F(HapticHelperTest, SwitchOffNeverReachesThePlatformButThrottleStillNotesTime) {
    HapticHelper::SetEnabled(false);
    EXPECT_EQ(prefs.GetString(HapticHelper::PREF_ENABLED), "0");
    HapticHelper::LightImpact();
    HapticHelper::LightImpactThrottled();  // at 10.00, noted
    HapticHelper::SetEnabled(true);
    now = 10.05f;
    HapticHelper::LightImpactThrottled();  // within 0.08 s of the noted call
    EXPECT_THAT(device.Vibrator.Calls(), IsEmpty());
    // 0.09 s after the call noted at 10.00, so it passes; had the blocked call at 10.05 been
    // noted, just 0.04 s would have gone by.
    now = 10.09f;
    HapticHelper::LightImpactThrottled();
    EXPECT_EQ(device.Vibrator.Calls().size(), 1u);
    EXPECT_EQ(prefs.SaveCount(), 0);  // no explicit flush
}

TEST_F(HapticHelperTest, WithoutAClockThrottledImpactsNeverPassUntilOneIsBound) {
    HapticHelper::Bind({&prefs, {}, [this]() -> cb::platform::device::IVibrator* { return device.Services().Vibrator; }, &device.System});
    HapticHelper::ResetStatics();
    for (int i = 0; i < 3; ++i) HapticHelper::LightImpactThrottled();
    HapticHelper::LightImpact();  // the unthrottled impact still reaches the device
    EXPECT_THAT(device.Vibrator.Calls(), ElementsAre("VibrateOneShot(25, 80)"));
    device.Vibrator.ClearCalls();
    Rebind();  // a clock again, at 10 s: the first throttled impact passes
    HapticHelper::LightImpactThrottled();
    HapticHelper::LightImpactThrottled();
    EXPECT_THAT(device.Vibrator.Calls(), ElementsAre("VibrateOneShot(25, 80)"));
}

TEST_F(HapticHelperTest, StoredSwitchValuesReadAsWritten) {
    struct Case {
        const char* Stored;
        bool Enabled;
    };
    // A missing key counts as on, and of the stored values just "1" does; other numbers such as
    // "2" and "-1" read as off.
    const Case cases[] = {{nullptr, true}, {"1", true}, {"0", false}, {"2", false}, {"-1", false}};
    for (const auto& c : cases) {
        if (c.Stored)
            prefs.SetString(HapticHelper::PREF_ENABLED, c.Stored);
        else
            prefs.DeleteKey(HapticHelper::PREF_ENABLED);
        HapticHelper::ResetStatics();  // forget the cached switch
        EXPECT_EQ(HapticHelper::Enabled(), c.Enabled) << (c.Stored ? c.Stored : "missing");
    }
}

TEST_F(HapticHelperTest, FailingVibratorIsNeverTriedAgainAndNothingIsRaised) {
    device.Vibrator.SetFailing(true);
    cb::log::LogCapture quiet;
    EXPECT_NO_THROW(HapticHelper::LightImpact());
    // The vibrator works again from here, yet the second impact must not reach it: the first
    // failure is remembered until the statics are reset.
    device.Vibrator.SetFailing(false);
    HapticHelper::LightImpact();
    EXPECT_EQ(device.Vibrator.Calls().size(), 1u);  // only the failed attempt
    EXPECT_EQ(quiet.Count(cb::log::Level::Warning), 0);
    EXPECT_EQ(quiet.Count(cb::log::Level::Error), 0);
}

TEST_F(HapticHelperTest, MissingVibratorServiceOrApiLevelCountsAsFailure) {
    device.HasVibrator = false;
    Rebind();
    EXPECT_NO_THROW(HapticHelper::LightImpact());
    device.HasVibrator = true;
    HapticHelper::LightImpact();
    EXPECT_THAT(device.Vibrator.Calls(), IsEmpty());

    // Clears the failure remembered from the first half; without it the call list would stay empty
    // whatever the API level read did.
    Rebind();
    device.System.SetFailing(true);
    EXPECT_NO_THROW(HapticHelper::LightImpact());
    device.System.SetFailing(false);
    HapticHelper::LightImpact();
    EXPECT_THAT(device.Vibrator.Calls(), IsEmpty());
}

}  // namespace
