/*
 * Plays a notification centre in memory: Send fills scheduled_, the cancels empty it and
 * IsScheduled looks into it. No timer runs here, so an entry stays after its FireTime has passed.
 * Where a call is journaled, that comes first, so a failing journal leaves the schedule and the
 * permission as they were.
 */
#include "platform/device/DesktopNotificationCenter.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

namespace cb::platform::device {

bool DesktopNotificationCenter::Initialize() {
    Record("Initialize()");
    return available_;
}

void DesktopNotificationCenter::RegisterChannel(const NotificationChannel& channel) {
    Record(fmt::format("RegisterChannel({}, {})", channel.Id, static_cast<int32_t>(channel.Importance)));
}

void DesktopNotificationCenter::Send(const LocalNotification& notification, int32_t id, std::string_view channelId) {
    Record(fmt::format("Send({}, {}, {:%Y-%m-%d %H:%M:%S}, {})", id, channelId, notification.FireTime, notification.IntentData));
    // Sending an id again replaces its earlier notification and channel.
    scheduled_[id] = Scheduled{notification, std::string(channelId)};
}

void DesktopNotificationCenter::CancelScheduled(int32_t id) {
    Record(fmt::format("CancelScheduled({})", id));
    scheduled_.erase(id);
}

void DesktopNotificationCenter::CancelAllScheduled() {
    Record("CancelAllScheduled()");
    scheduled_.clear();
}

// Displayed notifications are not modelled; scheduled ones stay.
void DesktopNotificationCenter::CancelAllDisplayed() { Record("CancelAllDisplayed()"); }

bool DesktopNotificationCenter::IsScheduled(int32_t id) {
    Record(fmt::format("IsScheduled({})", id));
    return scheduled_.count(id) > 0;
}

// Not journaled, so it answers even while calls are set to fail.
NotificationPermission DesktopNotificationCenter::Permission() { return permission_; }

void DesktopNotificationCenter::RequestPermission() {
    Record("RequestPermission()");
    // The current permission is not consulted: the answer overwrites it.
    permission_ = requestAnswer_.value_or(NotificationPermission::Pending);
}

std::optional<std::string> DesktopNotificationCenter::LaunchIntentData() {
    Record("LaunchIntentData()");
    return launch_;
}

void DesktopNotificationCenter::OpenSettings() { Record("OpenSettings()"); }

}  // namespace cb::platform::device
