// The local reminders over the desktop notification centre on a virtual clock: the seven
// nearest occurrences of each reminder in UTC+9 converted to the device's local time, the switch
// and the permission rules, the host's trips to the background and back, and the guarded calls
// of a centre that fails or does not exist.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/clock/GameClock.h"
#include "managers/push/LocalPush.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"
#include "platform/base/MemoryPreferences.h"
#include "platform/device/DesktopNotificationCenter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "text/language/DateText.h"

namespace cb::managers {
namespace {

using namespace std::chrono;
using platform::device::NotificationPermission;

// Turns a wall time in UTC+9 into the real instant by taking the offset off: 11:59 on 10 March
// becomes 02:59 UTC on the same day. Used for what the clock reads.
sys_seconds Kst(int year, int month, int day, int hour, int minute) {
    return sys_days(year_month_day(std::chrono::year(year), std::chrono::month(month), std::chrono::day(day))) + hours(hour) +
           minutes(minute) - LocalPush::KstOffset;
}

// Applies no offset: the result is a device-local wall time merely held in a sys_seconds, which is
// the form FireTime has. Comparing it with a value from Kst would be off by the zone difference.
sys_seconds Wall(int year, int month, int day, int hour, int minute) {
    return sys_days(year_month_day(std::chrono::year(year), std::chrono::month(month), std::chrono::day(day))) + hours(hour) + minutes(minute);
}

class LocalPushTest : public ::testing::Test {
protected:
    void SetUp() override {
        // LocalPush keeps its state in statics that outlive a test, so each test starts by
        // clearing them. ResetStatics leaves the bound ports alone: tests call it halfway through
        // and go on using the same centre and preferences.
        LocalPush::ResetStatics();
        LocalPush::BindPorts({&center, &preferences, &world, [this](bool authorized, std::string_view place) {
                                  reports.push_back(std::string(place) + (authorized ? " on" : " off"));
                              }});
        // The lambda reads the member at every call, so a test moves time just by assigning to
        // now.
        core::GameClock::Bind([this] { return system_clock::time_point(now); }, {});
        SetDeviceOffset(hours(9));
    }
    // The port callback and the clock lambda capture this fixture, and the ports point at its
    // members. They have to be unbound here, before those members are destroyed, or the statics
    // would keep dangling pointers into the next test.
    void TearDown() override {
        LocalPush::ResetStatics();
        LocalPush::BindPorts({});
        core::GameClock::ResetStatics();
        text::DateText::SetUtcOffsetProvider({});
        loop.Scheduler().Shutdown();
    }
    void SetDeviceOffset(seconds offset) {
        // The provider ignores the instant it is given, so the device has one fixed offset with no
        // daylight saving changes.
        text::DateText::SetUtcOffsetProvider([offset](sys_seconds) { return offset; });
    }
    std::vector<int32_t> ScheduledIds() const {
        std::vector<int32_t> ids;
        for (const auto& [id, scheduled] : center.ScheduledNotifications()) ids.push_back(id);
        return ids;
    }
    sys_seconds FireTime(int32_t id) const { return center.ScheduledNotifications().at(id).Notification.FireTime; }
    // Counts the sends in the centre's call log since the last ClearCalls. Replaced notifications
    // count again, which ScheduledIds cannot show because an id appears there once.
    int Sends() const {
        int sends = 0;
        for (const std::string& call : center.Calls()) sends += call.starts_with("Send(") ? 1 : 0;
        return sends;
    }
    // The ids of a full schedule, lunch 100 to 106 and then dinner 200 to 206. The order matters,
    // since tests compare this list directly with ScheduledIds.
    static std::vector<int32_t> AllIds() {
        std::vector<int32_t> ids;
        for (int32_t base : {LocalPush::LunchIdBase, LocalPush::DinnerIdBase})
            for (int32_t n = 0; n < LocalPush::Days; ++n) ids.push_back(base + n);
        return ids;
    }

    log::LogCapture logs;
    platform::engine::World world;
    // The clock, the scheduler scope and the engine below all refer to this loop, so it must be
    // declared before them and is destroyed after them.
    platform::loop::FrameLoop loop{30};
    platform::loop::VirtualClock clock{loop};
    platform::async::CurrentSchedulerScope scope{loop.Scheduler()};
    platform::engine::Engine engine{loop, world};
    platform::device::DesktopNotificationCenter center;
    MemoryPreferences preferences;
    sys_seconds now = Kst(2027, 3, 10, 11, 59);
    std::vector<std::string> reports;
};

TEST_F(LocalPushTest, EachReminderGetsItsSevenNearestOccurrencesInUtcPlusNineAtTheDevicesLocalTime) {
    struct Case {
        const char* name;
        sys_seconds now;
        hours deviceOffset;
        sys_seconds firstLunch, lastLunch, firstDinner;  // device-local wall times
    };
    // Lunch is at 12:00 and dinner at 19:00 in UTC+9. In the last row lunch on 10 March is 03:00
    // UTC, which at UTC-5 is 22:00 on 9 March, and dinner is 10:00 UTC, or 05:00 on 10 March.
    const Case cases[] = {
        {"11:59 in UTC+9: today's lunch is ahead", Kst(2027, 3, 10, 11, 59), hours(9), Wall(2027, 3, 10, 12, 0), Wall(2027, 3, 16, 12, 0),
         Wall(2027, 3, 10, 19, 0)},
        {"12:00 in UTC+9: today's lunch is not strictly later", Kst(2027, 3, 10, 12, 0), hours(9), Wall(2027, 3, 11, 12, 0),
         Wall(2027, 3, 17, 12, 0), Wall(2027, 3, 10, 19, 0)},
        {"after dinner: both from tomorrow", Kst(2027, 3, 10, 19, 30), hours(9), Wall(2027, 3, 11, 12, 0), Wall(2027, 3, 17, 12, 0),
         Wall(2027, 3, 11, 19, 0)},
        {"a device in UTC+1: lunch at 04:00 local", Kst(2027, 3, 10, 11, 59), hours(1), Wall(2027, 3, 10, 4, 0), Wall(2027, 3, 16, 4, 0),
         Wall(2027, 3, 10, 11, 0)},
        {"a device in UTC-5 across the date line", Kst(2027, 3, 10, 11, 59), hours(-5), Wall(2027, 3, 9, 22, 0), Wall(2027, 3, 15, 22, 0),
         Wall(2027, 3, 10, 5, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        now = c.now;
        SetDeviceOffset(c.deviceOffset);
        // From the second case on, the centre still holds the previous case's reminders. The same
        // fourteen ids with new times show that a new schedule replaces the old one.
        LocalPush::ScheduleAll();
        ASSERT_EQ(ScheduledIds(), AllIds());
        EXPECT_EQ(FireTime(LocalPush::LunchIdBase), c.firstLunch);
        EXPECT_EQ(FireTime(LocalPush::LunchIdBase + 6), c.lastLunch);
        EXPECT_EQ(FireTime(LocalPush::DinnerIdBase), c.firstDinner);
        // With the first dinner pinned above, steps of exactly one day fix the other six.
        for (int32_t n = 1; n < LocalPush::Days; ++n) EXPECT_EQ(FireTime(LocalPush::DinnerIdBase + n) - FireTime(LocalPush::DinnerIdBase + n - 1), days(1));
        const auto& lunch = center.ScheduledNotifications().at(LocalPush::LunchIdBase);
        EXPECT_EQ(lunch.Channel, "game_local");
        EXPECT_EQ(lunch.Notification.IntentData, "local_lunch");
        EXPECT_EQ(lunch.Notification.Title, "보상 메일 도착");
        EXPECT_FALSE(lunch.Notification.ShowInForeground);
        EXPECT_EQ(center.ScheduledNotifications().at(LocalPush::DinnerIdBase).Notification.IntentData, "local_dinner");
    }
}

TEST_F(LocalPushTest, InitRegistersTheChannelKeepsTheLaunchSourceSpawnsTheHostAndSchedulesOnce) {
    // Set before Init, because Init is where the launch intent is picked up.
    center.SetLaunchIntent("local_dinner");
    LocalPush::Init();
    EXPECT_TRUE(LocalPush::IsInitialized());
    EXPECT_EQ(LocalPush::LaunchSource(), std::optional<std::string>("local_dinner"));
    ASSERT_NE(LocalPushHost::Instance(), nullptr);
    EXPECT_EQ(ScheduledIds(), AllIds());
    EXPECT_NE(std::find(center.Calls().begin(), center.Calls().end(), "RegisterChannel(game_local, 3)"), center.Calls().end());
    LocalPush::Init();  // once per process
    // Seven lunches and seven dinners. A second Init that scheduled again would bring the count to
    // 28.
    EXPECT_EQ(Sends(), 14);
    // The list follows fire time and not id: at 11:59 the next is today's lunch 100, then today's
    // dinner 200, then tomorrow's lunch 101.
    EXPECT_EQ(LocalPush::DescribePending(), "대기: 100 200 101 201 102 202 103 203 104 204 105 205 106 206 ");
}

TEST_F(LocalPushTest, SwitchedOffTheTripToTheBackgroundLeavesNothingScheduled) {
    LocalPush::Init();
    ASSERT_EQ(ScheduledIds(), AllIds());
    LocalPush::SetEnabled(false);
    LocalPush::CancelAll();
    EXPECT_EQ(preferences.GetInt(LocalPush::PrefEnabled, 1), 0);
    // Going to the background normally rebuilds the schedule, so this is the step that could bring
    // cancelled reminders back if it did not look at the switch.
    LocalPushHost::Instance()->SetBackground(true);
    EXPECT_TRUE(ScheduledIds().empty());
    EXPECT_EQ(LocalPush::DescribePending(), "대기 0건");
    // A new process reads the switch from the preferences.
    LocalPush::ResetStatics();
    EXPECT_FALSE(LocalPush::Enabled());
}

TEST_F(LocalPushTest, AFocusLossFollowedByAPauseSchedulesOnceAndTheReturnClearsTheDelivered) {
    LocalPush::Init();
    clock.StepFrame();  // the host's object is awake
    center.ClearCalls();
    // 11:59 on 10 March plus 30 hours is 17:59 on 11 March. That day's lunch has passed, so the
    // first one is at 12:00 on 12 March.
    now += hours(30);  // a day and more later: the reminders are rebuilt from the new now
    world.SendApplicationFocus(false);
    world.SendApplicationPause(true);
    // Focus loss and pause both announce the background. Only the first may schedule, giving 14
    // sends and not 28.
    EXPECT_EQ(Sends(), 14);
    EXPECT_EQ(FireTime(LocalPush::LunchIdBase), Wall(2027, 3, 12, 12, 0));
    center.ClearCalls();
    world.SendApplicationPause(false);
    world.SendApplicationFocus(true);
    EXPECT_EQ(Sends(), 0);
    // The return also arrives as two events, and the delivered notifications are cleared once for
    // the pair.
    EXPECT_EQ(std::count(center.Calls().begin(), center.Calls().end(), "CancelAllDisplayed()"), 1);
}

TEST_F(LocalPushTest, TheRepeatLobbyEntryIsTrueFromTheSecondEntryOn) {
    // The first call answers false and leaves the mark that the later calls find.
    EXPECT_FALSE(LocalPush::MarkLobbyEntryAndCheckRepeat());
    EXPECT_TRUE(LocalPush::MarkLobbyEntryAndCheckRepeat());
    EXPECT_TRUE(LocalPush::MarkLobbyEntryAndCheckRepeat());
}

TEST_F(LocalPushTest, APermissionIsAskedOnceAPendingAnswerIsPolledAndADenialIsNotAskedAgain) {
    center.SetPermission(NotificationPermission::NotRequested);
    center.SetRequestAnswer(std::nullopt);  // pending until the player answers
    // The state has three values: empty while nothing is decided or notifications are unavailable,
    // otherwise true or false.
    EXPECT_EQ(LocalPush::PermissionState(), std::nullopt);
    platform::async::Task<bool> asked = LocalPush::EnsureAuthorizedAsync();
    // The mark is already stored while the answer is pending, so it does not depend on the player
    // ever answering.
    EXPECT_EQ(preferences.GetInt(LocalPush::PrefPrompted, 0), 1);
    clock.StepFrame();
    clock.StepFrame();
    EXPECT_FALSE(asked.IsCompleted());
    center.AnswerPermission(NotificationPermission::Denied);
    // The answer alone does not complete the task. The waiting coroutine looks at the permission
    // once a frame, so it needs this step.
    clock.StepFrame();
    ASSERT_TRUE(asked.IsCompleted());
    EXPECT_FALSE(asked.Result());
    EXPECT_EQ(LocalPush::PermissionState(), std::optional<bool>(false));
    EXPECT_TRUE(ScheduledIds().empty());

    center.ClearCalls();
    // The denial is known by now, so the task completes without a frame and without a second
    // request to the centre.
    platform::async::Task<bool> again = LocalPush::EnsureAuthorizedAsync();
    ASSERT_TRUE(again.IsCompleted());
    EXPECT_FALSE(again.Result());
    EXPECT_TRUE(std::find(center.Calls().begin(), center.Calls().end(), "RequestPermission()") == center.Calls().end());

    // Granted later in the OS's settings: the return reports it and schedules.
    LocalPush::ReportOsReturnIfAwaiting();  // never opened: nothing
    EXPECT_TRUE(reports.empty());
    // Init creates the host, whose Instance() is used below.
    LocalPush::Init();
    // Opening the settings arms the report. The next return from the background uses it up, so the
    // later direct call adds nothing.
    LocalPush::OpenOsSettings();
    center.AnswerPermission(NotificationPermission::Allowed);
    LocalPushHost::Instance()->SetBackground(true);
    LocalPushHost::Instance()->SetBackground(false);
    EXPECT_EQ(reports, std::vector<std::string>{"os_return on"});
    EXPECT_EQ(ScheduledIds(), AllIds());
    LocalPush::ReportOsReturnIfAwaiting();
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(LocalPushTest, AGrantedRequestSchedulesWhenSwitchedOn) {
    center.SetPermission(NotificationPermission::NotRequested);
    // No answer was set to pending here, so the centre grants at once and the task is complete on
    // return. Scheduling follows although Init was never called.
    platform::async::Task<bool> asked = LocalPush::RequestPermissionAsync();
    ASSERT_TRUE(asked.IsCompleted());
    EXPECT_TRUE(asked.Result());
    EXPECT_EQ(ScheduledIds(), AllIds());
}

TEST_F(LocalPushTest, WithoutNotificationsOrWithAFailingCentreEveryOperationEndsQuietly) {
    center.SetAvailable(false);
    // With no notifications Init stops early: it creates no host and does not count as
    // initialized.
    LocalPush::Init();
    EXPECT_FALSE(LocalPush::IsInitialized());
    EXPECT_EQ(LocalPush::PermissionState(), std::nullopt);
    EXPECT_EQ(LocalPush::DescribePending(), "알림 사용 불가(에디터·초기화 실패)");
    EXPECT_EQ(LocalPushHost::Instance(), nullptr);
    platform::async::Task<bool> asked = LocalPush::EnsureAuthorizedAsync();
    ASSERT_TRUE(asked.IsCompleted());
    EXPECT_FALSE(asked.Result());

    LocalPush::ResetStatics();
    center.SetAvailable(true);
    center.SetFailing(true);
    LocalPush::Init();  // the centre fails its first call: unavailable
    EXPECT_EQ(logs.Count(log::Level::Warning, "[LocalPush] unavailable "), 1);
    EXPECT_FALSE(LocalPush::Available());

    LocalPush::ResetStatics();
    center.SetFailing(false);
    // Availability is settled while the centre still works. The failure switched on next therefore
    // lands in ScheduleAll, which logs it and returns, and not in the first contact with the
    // centre.
    ASSERT_TRUE(LocalPush::Available());
    center.SetFailing(true);
    LocalPush::ScheduleAll();
    EXPECT_GE(logs.Count(log::Level::Warning, "[LocalPush] schedule "), 1);
    EXPECT_TRUE(ScheduledIds().empty());
}

}  // namespace
}  // namespace cb::managers
