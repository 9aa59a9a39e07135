#pragma once
// The records the mailbox and notice services build from the server's answers and the lobby's
// screens show: a mail with its state, and a notice with its seen mark.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "text/tokens/ObtainableItem.h"

namespace cb::services {

enum class MailStatus : int32_t { New = 0, Read = 1, Rewarded = 2, Invalidated = 3 };

struct Mail {
    using TimePoint = std::chrono::system_clock::time_point;

    int64_t Id = 0;
    MailStatus Status = MailStatus::New;
    // The end of the claim period; none for a mail that never expires.
    std::optional<TimePoint> ExpiredAt;
    std::optional<std::vector<text::ObtainableItem>> Rewards;
    std::string Title;
    std::string Body;

    bool IsNew() const { return Status == MailStatus::New; }
    bool IsRewarded() const { return Status == MailStatus::Rewarded; }
    bool IsExpired(TimePoint now) const { return ExpiredAt && *ExpiredAt <= now; }
    bool CanClaim(TimePoint now) const {
        return Status != MailStatus::Rewarded && Status != MailStatus::Invalidated && !IsExpired(now);
    }
};

struct Notification {
    using TimePoint = std::chrono::system_clock::time_point;

    std::string Id;
    std::string Title;
    std::string Message;
    // The start of the notice as an instant (shown in the device's local time); the earliest
    // time point when the server sent none or an unreadable one.
    TimePoint Date = TimePoint::min();
    int32_t Priority = 0;
    bool IsSeen = false;
};

}  // namespace cb::services
