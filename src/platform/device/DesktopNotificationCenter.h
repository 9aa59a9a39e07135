#pragma once
// The desktop has no notification centre the game can post to: the stand-in records and logs
// each call ("[DesktopNotificationCenter] Send(100, game_local, 2027-01-01 03:00:00, local_lunch)")
// and keeps what is scheduled, so the rules above it can be watched. The permission answers as
// configured (Allowed by default; a request moves NotRequested to the configured answer, or
// leaves it Pending until AnswerPermission).

#include <map>
#include <optional>
#include <string>

#include "platform/device/CallJournal.h"
#include "platform/device/INotificationCenter.h"

namespace cb::platform::device {

class DesktopNotificationCenter final : public INotificationCenter, public CallJournal {
public:
    DesktopNotificationCenter() : CallJournal("DesktopNotificationCenter") {}

    bool Initialize() override;
    void RegisterChannel(const NotificationChannel& channel) override;
    void Send(const LocalNotification& notification, int32_t id, std::string_view channelId) override;
    void CancelScheduled(int32_t id) override;
    void CancelAllScheduled() override;
    void CancelAllDisplayed() override;
    bool IsScheduled(int32_t id) override;
    NotificationPermission Permission() override;
    void RequestPermission() override;
    std::optional<std::string> LaunchIntentData() override;
    void OpenSettings() override;

    // ---- the stand-in's own settings ----
    void SetAvailable(bool available) { available_ = available; }
    void SetPermission(NotificationPermission permission) { permission_ = permission; }
    // What a request answers; none: it stays Pending until AnswerPermission.
    void SetRequestAnswer(std::optional<NotificationPermission> answer) { requestAnswer_ = answer; }
    void AnswerPermission(NotificationPermission permission) { permission_ = permission; }
    void SetLaunchIntent(std::optional<std::string> intent) { launch_ = std::move(intent); }
    // The scheduled notifications by id, with their channel.
    struct Scheduled {
        LocalNotification Notification;
        std::string Channel;
    };
    const std::map<int32_t, Scheduled>& ScheduledNotifications() const { return scheduled_; }

private:
    bool available_ = true;
    NotificationPermission permission_ = NotificationPermission::Allowed;
    std::optional<NotificationPermission> requestAnswer_ = NotificationPermission::Allowed;
    std::optional<std::string> launch_;
    std::map<int32_t, Scheduled> scheduled_;
};

}  // namespace cb::platform::device
