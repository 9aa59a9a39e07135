#pragma once
// The operating system's local notifications: the centre is initialised once, channels are
// registered by id, notifications are sent under an explicit id on a channel to fire at a time
// of the device's local clock, and scheduled or displayed ones are cancelled. Posting needs a
// permission that is requested and then polled. Calls may throw PlatformError.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cb::platform::device {

enum class NotificationImportance : int32_t { Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
    std::string Id;
    std::string Name;
    std::string Description;
    NotificationImportance Importance = NotificationImportance::Default;
};

struct LocalNotification {
    std::string Title;
    std::string Text;
    // The device's local wall-clock time it fires at, counted like Unix time.
    std::chrono::sys_seconds FireTime{};
    bool ShowInForeground = false;
    // Handed back as the launch intent when the player opens the app from it.
    std::string IntentData;
};

enum class NotificationPermission : int32_t {
    NotRequested = 0,
    Pending = 1,
    Allowed = 2,
    Denied = 3,
    DeniedDontAskAgain = 4,
    Blocked = 5,
};

class INotificationCenter {
public:
    virtual ~INotificationCenter() = default;
    // Whether notifications can be used at all on this device.
    virtual bool Initialize() = 0;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    virtual void Send(const LocalNotification& notification, int32_t id, std::string_view channelId) = 0;
    virtual void CancelScheduled(int32_t id) = 0;
    virtual void CancelAllScheduled() = 0;
    virtual void CancelAllDisplayed() = 0;
    virtual bool IsScheduled(int32_t id) = 0;
    virtual NotificationPermission Permission() = 0;
    // Starts the OS's request; its answer is read from Permission() (Pending until then).
    virtual void RequestPermission() = 0;
    // The intent data of the notification that launched the app, if one did.
    virtual std::optional<std::string> LaunchIntentData() = 0;
    virtual void OpenSettings() = 0;
};

}  // namespace cb::platform::device
