/*
 * Checks that DomainPorts ties the static UserDataCatalog and GameClock to the managers for as
 * long as it lives, and that both return to their unbound values when it ends or when ResetStatics
 * is called.
 */
#include <gtest/gtest.h>

#include "core/clock/GameClock.h"
#include "managers/ports/DomainPorts.h"
#include "managers/time/TimeManager.h"
#include "managers/userdata/UserDataManager.h"
#include "platform/loop/FrameLoop.h"
#include "profile/records/UserDataCatalog.h"

namespace cb::managers {
namespace {

TEST(DomainPortsTest, PortsReadTheManagersWhileBoundAndResetWhenTheBindingEnds) {
    platform::loop::FrameLoop loop{60};
    loop.SetFixedDeltaTime(0.05f);
    TimeManager time{loop};
    UserDataManager userData;
    {
        DomainPorts ports(time, userData);
        EXPECT_EQ(profile::UserDataCatalog::Current(), &userData.Registry());
        // The magnification changes after the binding was made: 0.05 times 2 must give 0.1, which
        // a value copied at binding time would miss.
        time.SetMagnification(2.0f);
        EXPECT_FLOAT_EQ(core::GameClock::FixedDeltaTime(), 0.1f);  // read anew at every call
    }
    EXPECT_EQ(profile::UserDataCatalog::Current(), nullptr);
    EXPECT_FLOAT_EQ(core::GameClock::FixedDeltaTime(), core::GameClock::DefaultFixedDeltaTime);
}

TEST(DomainPortsTest, ResetStaticsUnbindsWithoutABinding) {
    UserDataManager userData;
    // Both statics are bound by hand here, so only ResetStatics can be what unbinds them.
    profile::UserDataCatalog::Bind(&userData.Registry());
    core::GameClock::Bind(nullptr, [] { return 1.0f; });
    DomainPorts::ResetStatics();
    EXPECT_EQ(profile::UserDataCatalog::Current(), nullptr);
    EXPECT_FLOAT_EQ(core::GameClock::FixedDeltaTime(), core::GameClock::DefaultFixedDeltaTime);
}

}  // namespace
}  // namespace cb::managers
