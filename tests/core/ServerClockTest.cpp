#include "core/clock/ServerClock.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/clock/GameClock.h"
#include "platform/base/Log.h"
#include "platform/base/MemoryPreferences.h"
#include "support/ManualDeviceClock.h"

namespace cb::core {
namespace {

using namespace std::chrono_literals;
using TimePoint = ServerClock::TimePoint;

constexpr int64_t kDeviceStart = 1'767'225'600;  // ManualDeviceClock's start: 2026-01-01 00:00 UTC

TimePoint At(double unixSeconds) {
    return TimePoint{} + std::chrono::duration_cast<TimePoint::duration>(std::chrono::duration<double>(unixSeconds));
}

double Seconds(TimePoint t) { return std::chrono::duration<double>(t - TimePoint{}).count(); }

// Preferences that count the writes of each key.
class CountingPreferences : public MemoryPreferences {
public:
    void SetString(std::string_view key, std::string_view value) override {
        ++writes;
        MemoryPreferences::SetString(key, value);
    }
    int writes = 0;
};

class ServerClockTest : public ::testing::Test {
protected:
    void SetUp() override { Start(std::nullopt); }
    void TearDown() override {
        ServerClock::BindDevice(nullptr, nullptr);
        ServerClock::ResetStatics();
        GameClock::ResetStatics();
    }

    // App load with the given stored offset text (none: nothing stored).
    void Start(std::optional<std::string> stored) {
        prefs = CountingPreferences{};
        if (stored) prefs.MemoryPreferences::SetString(ServerClock::PrefOffset, *stored);
        ServerClock::BindDevice(&device, &prefs);
        ServerClock::ResetStatics();
    }

    std::optional<std::string> Stored() const {
        if (!prefs.HasKey(ServerClock::PrefOffset)) return std::nullopt;
        return prefs.GetString(ServerClock::PrefOffset);
    }

    testsupport::ManualDeviceClock device;
    CountingPreferences prefs;
};

TEST_F(ServerClockTest, FreshInstallShowsDeviceTime) {
    EXPECT_EQ(ServerClock::NowUtc(), device.UtcNow());
    EXPECT_FALSE(ServerClock::HasSync());
    device.JumpUtc(3'600);
    EXPECT_EQ(ServerClock::NowUtc(), device.UtcNow());
}

TEST_F(ServerClockTest, StoredOffsetCorrectsDeviceTimeBeforeTheFirstSync) {
    struct Case {
        const char* stored;
        std::optional<int64_t> offset;
    };
    const Case cases[] = {
        {"3600", 3600}, {"-30", -30}, {"  +5 \t", 5}, {"0", 0},
        {"abc", std::nullopt}, {"", std::nullopt}, {"1.5", std::nullopt}, {"12abc", std::nullopt},
        {"- 3", std::nullopt}, {"1,000", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Start(std::string(c.stored));
        EXPECT_FALSE(ServerClock::HasSync());
        EXPECT_EQ(ServerClock::NowUtc(), device.UtcNow() + std::chrono::seconds(c.offset.value_or(0)));
        // Only a known offset lets a resume anchor the clock.
        ServerClock::ReanchorFromDevice();
        EXPECT_EQ(ServerClock::HasSync(), c.offset.has_value());
    }
}

TEST_F(ServerClockTest, SyncWithoutAServerTimeChangesNothing) {
    for (int64_t value : {int64_t{0}, int64_t{-5}}) {
        ServerClock::Sync(value);
        EXPECT_FALSE(ServerClock::HasSync());
        EXPECT_EQ(ServerClock::NowUtc(), device.UtcNow());
        EXPECT_FALSE(Stored().has_value());
    }
}

TEST_F(ServerClockTest, AnchoredClockFollowsTheMonotonicCounterOnly) {
    const int64_t server = kDeviceStart + 1'000;
    ServerClock::Sync(server);
    EXPECT_TRUE(ServerClock::HasSync());
    EXPECT_EQ(ServerClock::NowUtc(), At(server));

    device.JumpUtc(86'400);  // the user sets the device a day ahead
    EXPECT_EQ(ServerClock::NowUtc(), At(server));

    device.Advance(10.0);
    EXPECT_EQ(ServerClock::NowUtc(), At(server + 10));
    device.Advance(0.25);
    EXPECT_NEAR(Seconds(ServerClock::NowUtc()), server + 10.25, 1e-3);
}

TEST_F(ServerClockTest, OffsetIsStoredOnlyWhenItChanges) {
    ServerClock::Sync(kDeviceStart - 30);  // the device runs 30 s ahead of the server
    EXPECT_EQ(Stored(), "-30");
    EXPECT_EQ(prefs.writes, 1);

    device.Advance(10.0);
    ServerClock::Sync(kDeviceStart - 20);  // same offset
    EXPECT_EQ(prefs.writes, 1);
    EXPECT_EQ(ServerClock::NowUtc(), At(kDeviceStart - 20));

    ServerClock::Sync(kDeviceStart + 100);
    EXPECT_EQ(Stored(), "90");
    EXPECT_EQ(prefs.writes, 2);

    // The next app load starts from the stored offset.
    ServerClock::ResetStatics();
    EXPECT_FALSE(ServerClock::HasSync());
    EXPECT_EQ(ServerClock::NowUtc(), device.UtcNow() + 90s);
}

TEST_F(ServerClockTest, ReanchorFromDeviceOnlyMovesForward) {
    ServerClock::ReanchorFromDevice();  // no offset known
    EXPECT_FALSE(ServerClock::HasSync());

    const int64_t server = kDeviceStart + 600;  // offset +600
    ServerClock::Sync(server);
    device.Advance(30.0);

    // The device clock fell behind while the app was away: the anchor is ahead, and stays.
    device.JumpUtc(-120);
    ServerClock::ReanchorFromDevice();
    EXPECT_EQ(ServerClock::NowUtc(), At(server + 30));

    // The monotonic counter stood still for 5 minutes (device asleep): catch up by 5 minutes.
    device.JumpUtc(120 + 300);
    ServerClock::ReanchorFromDevice();
    EXPECT_EQ(ServerClock::NowUtc(), At(server + 30 + 300));
    device.Advance(1.0);
    EXPECT_EQ(ServerClock::NowUtc(), At(server + 331));
}

TEST_F(ServerClockTest, ReanchorWithStoredOffsetAnchorsTheClock) {
    Start("3600");
    ServerClock::ReanchorFromDevice();
    EXPECT_TRUE(ServerClock::HasSync());
    EXPECT_EQ(ServerClock::NowUtc(), At(kDeviceStart + 3600));
    device.JumpUtc(86'400);
    device.Advance(5.0);
    EXPECT_EQ(ServerClock::NowUtc(), At(kDeviceStart + 3605));
}

TEST_F(ServerClockTest, ToEpochSecondsTruncatesTowardZero) {
    EXPECT_EQ(ServerClock::ToEpochSeconds(At(0.9)), 0);
    EXPECT_EQ(ServerClock::ToEpochSeconds(At(-0.5)), 0);
    EXPECT_EQ(ServerClock::ToEpochSeconds(At(-1.5)), -1);
    EXPECT_EQ(ServerClock::ToEpochSeconds(At(1'704'067'200.999)), 1'704'067'200);
}

TEST_F(ServerClockTest, CustomTestSourcesNeitherReadNorWriteThePreference) {
    Start("3600");
    double mono = 50.0;
    ServerClock::BindForTest([&] { return mono; }, nullptr);
    EXPECT_FALSE(ServerClock::HasSync());
    // The stored offset is not read: the default device source is the bound device clock.
    EXPECT_EQ(ServerClock::NowUtc(), device.UtcNow());

    ServerClock::Sync(kDeviceStart + 42);
    EXPECT_EQ(prefs.writes, 0);
    EXPECT_EQ(Stored(), "3600");
    mono += 2.0;
    EXPECT_EQ(ServerClock::NowUtc(), At(kDeviceStart + 44));

    // Both sources back to their defaults: the preference is read again.
    ServerClock::BindForTest(nullptr, nullptr);
    EXPECT_EQ(ServerClock::NowUtc(), device.UtcNow() + 3600s);
}

TEST_F(ServerClockTest, BindForTestWithADeviceClock) {
    testsupport::ManualDeviceClock other;
    other.SetUtcUnixSeconds(1'000'000);
    ServerClock::BindForTest(other);
    EXPECT_EQ(ServerClock::NowUtc(), At(1'000'000));
    ServerClock::Sync(2'000'000);
    other.Advance(3.0);
    EXPECT_EQ(ServerClock::NowUtc(), At(2'000'003));
    EXPECT_EQ(prefs.writes, 0);
}

// Server times stamp whole seconds and arrive late, so a Sync is often a little behind the
// clock. That step back must not take the clock back over midnight, which would hand out a
// day that the daily resets have already used.
class ServerClockBackwardTest : public ServerClockTest {
protected:
    void SetUp() override {
        ServerClockTest::SetUp();
        ServerClock::Sync(kMidnight - 10);  // 23:59:50, anchored
    }
    static constexpr int64_t kMidnight = kDeviceStart;  // 2026-01-01 00:00:00 UTC
};

TEST_F(ServerClockBackwardTest, SmallStepBackOverMidnightHoldsTheClock) {
    device.Advance(12.0);  // the clock shows 00:00:02
    log::LogCapture capture;
    ServerClock::Sync(kMidnight - 1);  // the answer says 23:59:59
    EXPECT_EQ(ServerClock::NowUtc(), At(kMidnight + 2));
    device.Advance(1.0);
    EXPECT_EQ(ServerClock::NowUtc(), At(kMidnight + 3));
    EXPECT_EQ(capture.Count(log::Level::Warning), 0);
    // The offset is still learned from the answer.
    EXPECT_EQ(Stored(), "-13");
}

TEST_F(ServerClockBackwardTest, SmallStepBackWithinADayIsTaken) {
    device.Advance(5.0);  // 23:59:55
    ServerClock::Sync(kMidnight - 8);
    EXPECT_EQ(ServerClock::NowUtc(), At(kMidnight - 8));

    device.Advance(20.0);  // 00:00:12
    ServerClock::Sync(kMidnight + 9);
    EXPECT_EQ(ServerClock::NowUtc(), At(kMidnight + 9));
}

TEST_F(ServerClockBackwardTest, LargeStepBackIsTakenAndLogged) {
    device.Advance(12.0);  // 00:00:02
    log::LogCapture capture;
    ServerClock::Sync(kMidnight - 100);
    EXPECT_EQ(ServerClock::NowUtc(), At(kMidnight - 100));
    EXPECT_EQ(capture.Count(log::Level::Warning, "[ServerClock]"), 1);
}

TEST_F(ServerClockTest, ForwardSyncIsAlwaysTaken) {
    ServerClock::Sync(kDeviceStart + 10);
    ServerClock::Sync(kDeviceStart + 50'000);
    EXPECT_EQ(ServerClock::NowUtc(), At(kDeviceStart + 50'000));
}

TEST_F(ServerClockTest, ServerTimeBeyondTheClockRangeIsIgnored) {
    ServerClock::Sync(int64_t{1} << 62);
    EXPECT_FALSE(ServerClock::HasSync());
    EXPECT_FALSE(Stored().has_value());
}

TEST_F(ServerClockTest, GameClockFallsBackToServerClockAndEngineStep) {
    ServerClock::Sync(kDeviceStart + 77);
    EXPECT_EQ(GameClock::Now(), ServerClock::NowUtc());
    EXPECT_FLOAT_EQ(GameClock::FixedDeltaTime(), 0.02f);
    GameClock::BindEngineFixedStep([] { return 1.0f / 60.0f; });
    EXPECT_FLOAT_EQ(GameClock::FixedDeltaTime(), 1.0f / 60.0f);

    GameClock::Bind([] { return At(123); }, [] { return 0.04f; });
    EXPECT_EQ(GameClock::Now(), At(123));
    EXPECT_FLOAT_EQ(GameClock::FixedDeltaTime(), 0.04f);

    GameClock::Bind([] { return At(5); }, nullptr);
    EXPECT_EQ(GameClock::Now(), At(5));
    EXPECT_FLOAT_EQ(GameClock::FixedDeltaTime(), 1.0f / 60.0f);

    GameClock::Bind(nullptr, nullptr);
    device.Advance(3.0);
    EXPECT_EQ(GameClock::Now(), At(kDeviceStart + 80));

    GameClock::ResetStatics();
    EXPECT_FLOAT_EQ(GameClock::FixedDeltaTime(), 0.02f);
}

}  // namespace
}  // namespace cb::core
