/*
 * Checks the static user id, whose change event fires only when SetUID brings a new value, and the
 * version code read through a bound device. Both are static, so ids are reset and bindings are
 * cleared around the checks. In the start-up case Install must come before Start, because the id
 * reset runs as a stage of starting the world.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/sceneutils/BuildInfo.h"
#include "core/sceneutils/HapticHelper.h"
#include "core/sceneutils/StreamingVideoCandidates.h"
#include "core/sceneutils/SceneLibraryStartup.h"
#include "core/sceneutils/VantorelAuth.h"
#include "platform/base/Log.h"
#include "platform/base/MemoryPreferences.h"
#include "platform/device/DesktopDevice.h"
#include "platform/device/PlatformError.h"
#include "platform/engine/World.h"

using namespace cb::core;
using ::testing::ElementsAre;

namespace {

TEST(VantorelAuthTest, SetUIDRaisesOnlyOnChangeWithTheNewIdStored) {
    VantorelAuth::ReloadDomain();
    std::vector<std::pair<int64_t, int64_t>> heard;  // (argument, UID seen)
    // Reading the id inside the handler shows that the new value is stored before the event is
    // raised.
    auto sub = VantorelAuth::OnUID().Subscribe([&](int64_t id) { heard.emplace_back(id, VantorelAuth::UID()); });
    VantorelAuth::SetUID(0);
    // This is 2^53 + 1, which a double cannot represent, so a detour through floating point would
    // change it. The repeated call must raise nothing.
    VantorelAuth::SetUID(9007199254740993);
    VantorelAuth::SetUID(9007199254740993);
    VantorelAuth::UID(5);  // the property write raises nothing
    VantorelAuth::SetUID(-1);
    EXPECT_THAT(heard, ElementsAre(std::pair<int64_t, int64_t>{9007199254740993, 9007199254740993},
                                   std::pair<int64_t, int64_t>{-1, -1}));
    VantorelAuth::ReloadDomain();
    EXPECT_EQ(VantorelAuth::UID(), 0);
}

TEST(SceneLibraryStartupTest, EarliestStageResetsTheUserIdAndVersionCodeComesFromTheDevice) {
    cb::log::LogCapture logs;
    cb::platform::engine::World world;
    cb::MemoryPreferences prefs;
    cb::platform::device::DesktopDevice device;
    device.Package.SetVersionCode(10423);
    world.SceneBuilders().Register("Title/Title", [](cb::platform::engine::World&, cb::platform::engine::Scene&) {});
    // A non-zero id is planted so that the zero after Start proves a reset.
    VantorelAuth::UID(77);
    SceneLibraryStartup::Install(world, prefs, device.Services());
    world.Start("Title/Title");
    EXPECT_EQ(VantorelAuth::UID(), 0);
    EXPECT_EQ(BuildInfo::GetVersionCode(), "10423");
    EXPECT_THAT(device.Package.Calls(), ElementsAre("VersionCode()"));
    // The code was read successfully before, so a failure now shows that the value is asked for
    // again and that the device's error reaches the caller.
    device.Package.SetFailing(true);
    EXPECT_THROW(BuildInfo::GetVersionCode(), cb::platform::device::PlatformError);
    BuildInfo::Bind(nullptr);
    EXPECT_THROW(BuildInfo::GetVersionCode(), std::logic_error);
    // Leave no binding to this test's device and preferences behind.
    HapticHelper::Bind({});
    StreamingVideoCandidates::Bind({});
}

}  // namespace
