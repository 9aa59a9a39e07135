#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/device/DesktopDevice.h"
#include "platform/device/PlatformError.h"

using namespace cb::platform::device;
using ::testing::ElementsAre;

namespace {

struct Case {
    const char* Service;
    // The exact text expected in the journal, arguments included, so it has to change together
    // with what Invoke passes. The log line is built from it, as in "[DesktopVibrator]
    // Vibrate(20)".
    const char* Call;
    std::function<void(DesktopDevice&)> Invoke;
    std::function<const CallJournal&(DesktopDevice&)> Journal;
};

// The written return type makes each accessor give a reference to the service inside the device. A
// deduced type would be a copy, and the reference handed on would then point at a temporary.
const Case kCases[] = {
    {"DesktopVibrator", "VibrateOneShot(25, 80)", [](DesktopDevice& d) { d.Vibrator.VibrateOneShot(25, 80); },
     [](DesktopDevice& d) -> const CallJournal& { return d.Vibrator; }},
    {"DesktopVibrator", "Vibrate(20)", [](DesktopDevice& d) { d.Vibrator.Vibrate(20); },
     [](DesktopDevice& d) -> const CallJournal& { return d.Vibrator; }},
    {"DesktopMediaCodecList", "CodecInfos()", [](DesktopDevice& d) { d.MediaCodecs.CodecInfos(); },
     [](DesktopDevice& d) -> const CallJournal& { return d.MediaCodecs; }},
    {"DesktopPackageInfo", "VersionCode()", [](DesktopDevice& d) { d.Package.VersionCode(); },
     [](DesktopDevice& d) -> const CallJournal& { return d.Package; }},
    {"DesktopSystemInfo", "ApiLevel()", [](DesktopDevice& d) { d.System.ApiLevel(); },
     [](DesktopDevice& d) -> const CallJournal& { return d.System; }},
    {"DesktopSystemInfo", "SystemMemoryMb()", [](DesktopDevice& d) { d.System.SystemMemoryMb(); },
     [](DesktopDevice& d) -> const CallJournal& { return d.System; }},
    {"DesktopScreen", "SafeArea()", [](DesktopDevice& d) { d.Screen.SafeArea(); },
     [](DesktopDevice& d) -> const CallJournal& { return d.Screen; }},
};

TEST(DesktopDeviceTest, EveryCallIsRecordedAndLogged) {
    for (const auto& c : kCases) {
        // Some rows share a service, such as the two for the vibrator, so each row gets a fresh
        // device and its journal holds one call.
        DesktopDevice device;
        cb::log::LogCapture logs;
        c.Invoke(device);
        EXPECT_THAT(c.Journal(device).Calls(), ElementsAre(c.Call)) << c.Service;
        EXPECT_EQ(logs.Count(cb::log::Level::Info, std::string("[") + c.Service + "] " + c.Call), 1) << c.Service;
    }
}

TEST(DesktopDeviceTest, FailingServiceRecordsThenThrows) {
    for (const auto& c : kCases) {
        DesktopDevice device;
        // The accessor gives a const view. Casting const away is allowed here because the device
        // itself is not const.
        const_cast<CallJournal&>(c.Journal(device)).SetFailing(true);
        cb::log::LogCapture logs;
        EXPECT_THROW(c.Invoke(device), PlatformError) << c.Service;
        // The call is in the journal although it threw, so recording comes before the failure.
        EXPECT_THAT(c.Journal(device).Calls(), ElementsAre(c.Call));
    }
}

TEST(DesktopDeviceTest, ConfiguredValuesAreGivenBack) {
    cb::log::LogCapture logs;
    DesktopDevice device;
    // These are the defaults before any setter is called.
    EXPECT_EQ(device.Package.VersionCode(), 1);
    EXPECT_EQ(device.System.ApiLevel(), 0);
    EXPECT_EQ(device.Screen.SafeArea(), (ScreenRect{0, 0, 1080, 1920}));
    device.Package.SetVersionCode(10423);
    device.System.SetApiLevel(34);
    device.System.SetSystemMemoryMb(3072);
    device.Screen.SetSize(1080, 2400);
    device.Screen.SetSafeArea(ScreenRect{0, 60, 1080, 2280});
    // An empty optional means there is no codec list at all, which differs from a list with no
    // entries.
    device.MediaCodecs.SetCodecs(std::nullopt);
    EXPECT_EQ(device.Package.VersionCode(), 10423);
    EXPECT_EQ(device.System.ApiLevel(), 34);
    EXPECT_EQ(device.System.SystemMemoryMb(), 3072);
    EXPECT_EQ(device.Screen.Height(), 2400);
    EXPECT_EQ(device.Screen.SafeArea(), (ScreenRect{0, 60, 1080, 2280}));
    EXPECT_FALSE(device.MediaCodecs.CodecInfos().has_value());
}

TEST(DesktopDeviceTest, ServicesHandOutTheStandInsAndCanLackAVibrator) {
    DesktopDevice device;
    EXPECT_EQ(device.Services().Vibrator, &device.Vibrator);
    EXPECT_EQ(device.Services().Screen, &device.Screen);
    // The flag is read when Services() is called, so changing it affects the next call. Users of
    // the result must expect a null vibrator.
    device.HasVibrator = false;
    EXPECT_EQ(device.Services().Vibrator, nullptr);
}

}  // namespace
