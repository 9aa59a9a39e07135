#pragma once
// The player record of session statistics ("user_session", indented JSON): install date,
// visits and sessions, play time, rewarded-ad watches per placement, the highest progress step
// reported and payments. The analytics layer keeps and reads it; it has no read-only view.
// Dates are integer keys year * 10000 + month * 100 + day of a UTC time.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/records/UserRecord.h"

namespace cb::profile {

struct AdWatchCount {
    std::string At;
    int32_t Count = 0;
};

class UserSessionData final : public UserRecord {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    UserSessionData() : UserRecord(UserDataKind::Session) {}

    std::string ToJson() const override;

    int32_t InstallDate() const { return installDate_; }
    int32_t LastVisitDate() const { return lastVisitDate_; }
    int32_t TotalSessionCount() const { return totalSessionCount_; }
    int32_t DailyVisitCount() const { return dailyVisitCount_; }
    int32_t TotalPlayTimeSec() const { return totalPlayTimeSec_; }
    int32_t TotalPlayTimeMinutes() const { return totalPlayTimeSec_ / 60; }
    int32_t ProgressStep() const { return progressStep_; }
    int32_t PayCount() const { return payCount_; }
    float PayAmountUsd() const { return payAmountUsd_; }

    void Internal_TickSession(TimePoint utcNow);
    void Internal_AddPlayTime(int32_t seconds);
    // The placement's new count; 0 and nothing changed for an empty placement.
    int32_t Internal_AddAdWatch(std::string_view at);
    int32_t AdWatchCountOf(std::string_view at) const;
    int64_t TotalAdWatchCount() const;
    bool Internal_TryAdvanceProgressStep(int32_t step);
    void Internal_AddPayment(std::optional<float> usdPrice);
    // Whole days from the install date to utcNow; 0 without an install date or when negative.
    int32_t SinceJoinDays(TimePoint utcNow) const;
    void Internal_MarkDirty() { MarkDirty(); }

    static int32_t ToDateKey(TimePoint utc);
    // UTC midnight of the key's date; none for a key that names no real date after 1969.
    static std::optional<std::chrono::sys_days> FromDateKey(int32_t key);

protected:
    void ResetState() override;
    void ReadState(std::string_view json) override;

private:
    int32_t installDate_ = 0;
    int32_t lastVisitDate_ = 0;
    int32_t totalSessionCount_ = 0;
    int32_t dailyVisitCount_ = 0;
    int32_t totalPlayTimeSec_ = 0;
    std::vector<AdWatchCount> adWatches_;
    int32_t progressStep_ = -1;
    int32_t payCount_ = 0;
    float payAmountUsd_ = 0.0f;
};

}  // namespace cb::profile
