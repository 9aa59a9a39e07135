#pragma once
// The two daily local reminders: lunch at 12:00 and dinner at 19:00 in UTC+9 whatever the
// device's time zone, each scheduled for its next seven occurrences through the device's
// notification centre. LocalPush registers the channel, tracks the posting permission, keeps the
// player's reminder switch (a device preference), schedules and cancels the reminders and
// remembers which reminder launched the app. LocalPushHost, one persistent object, reschedules
// them whenever the app goes to the background and tidies up when it comes back.
//
// A static service over bound ports (the notification centre, the preferences, the world the
// host lives in, analytics' report): unbound, or on a device without notifications, every
// operation does nothing (or answers false). Every call into the centre is guarded: a failure is
// logged as a warning and the operation ends quietly. Main thread only.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/async/Task.h"
#include "platform/engine/Component.h"

namespace cb {
class IPreferences;
}
namespace cb::platform::device {
class INotificationCenter;
}
namespace cb::platform::engine {
class World;
}

namespace cb::managers {

class LocalPush {
public:
    static constexpr std::string_view ChannelId = "game_local";
    static constexpr std::string_view SourceLunch = "local_lunch";
    static constexpr std::string_view SourceDinner = "local_dinner";
    static constexpr std::string_view PrefEnabled = "LocalPush_Enabled";
    static constexpr std::string_view PrefPrompted = "LocalPush_Prompted";
    static constexpr std::string_view PrefLobbyEntered = "LocalPush_LobbyEntered";
    static constexpr int32_t Days = 7;
    static constexpr int32_t LunchIdBase = 100;
    static constexpr int32_t DinnerIdBase = 200;
    static constexpr int32_t TestId = 999;
    static constexpr std::chrono::hours KstOffset{9};

    struct Slot {
        int32_t IdBase;
        std::string_view Source;
        std::chrono::minutes TimeOfDayKst;
        std::string_view TitleKey, TitleFallback, BodyKey, BodyFallback;
    };
    static const std::array<Slot, 2>& Slots();

    struct Ports {
        platform::device::INotificationCenter* Center = nullptr;
        IPreferences* Preferences = nullptr;
        // Where Init creates the host; none: no host.
        platform::engine::World* World = nullptr;
        // Analytics' notification-setting event (authorized, place).
        std::function<void(bool authorized, std::string_view place)> ReportSetNotification;
    };
    static void BindPorts(Ports ports);
    // Forgets both caches, the initialisation, the launch source and a pending return from the
    // settings (the ports stay bound).
    static void ResetStatics();

    static bool Enabled();
    // Caches and stores the switch; schedules and cancels nothing by itself.
    static void SetEnabled(bool enabled);
    static bool HasPrompted();
    // True from the second lobby entry on.
    static bool MarkLobbyEntryAndCheckRepeat();
    static bool Available();
    static bool IsAuthorized();
    // None when unavailable, not yet requested or pending; true when allowed; false otherwise.
    static std::optional<bool> PermissionState();
    static const std::optional<std::string>& LaunchSource();
    static bool IsInitialized();

    // Once per process, only when available: the channel, the launch source, the host, and the
    // reminders when switched on and allowed.
    static void Init();
    // Cancels the reminders and schedules them anew from now (left cancelled when switched off
    // or not allowed).
    static void ScheduleAll();
    static void CancelScheduled();
    static void Schedule(int32_t id, std::string_view source, const std::string& title, const std::string& body,
                         std::chrono::sys_seconds localFireTime, bool showInForeground);
    static void CancelAll();
    static void ClearDelivered();
    static void OpenOsSettings();
    static void ReportOsReturnIfAwaiting();
    static platform::async::Task<bool> RequestPermissionAsync();
    static platform::async::Task<bool> EnsureAuthorizedAsync();
    static void ScheduleTest(int32_t seconds);
    static std::string DescribePending();

    // The device-local fire times of a slot's occurrences from a UTC instant: the seven nearest
    // occurrences strictly after it (in UTC+9), each converted to the device's local time.
    static std::array<std::chrono::sys_seconds, Days> Occurrences(const Slot& slot, std::chrono::sys_seconds nowUtc);
};

// The persistent object that follows the app to the background and back.
class LocalPushHost final : public platform::engine::Component {
public:
    static constexpr const char* ObjectName = "LocalPushHost";
    // Creates the host's persistent object unless a live host exists.
    static void Spawn(platform::engine::World& world);
    static LocalPushHost* Instance();

    // Going to the background schedules anew; coming back clears the delivered reminders and
    // reports a return from the settings.
    void SetBackground(bool background);

    void OnApplicationPause(bool paused) override { SetBackground(paused); }
    void OnApplicationFocus(bool hasFocus) override { SetBackground(!hasFocus); }
    void OnDestroy() override;
    ~LocalPushHost() override;

private:
    bool background_ = false;
};

}  // namespace cb::managers
