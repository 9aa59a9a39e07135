#pragma once
// The daily attendance cycle of 7 days ("user_attendance", {"CurrentDay":1..7,
// "LastClaimDate":"<unix seconds>"}). Missed days do not reset the cycle; the attendance
// service checks IsClaimedToday before claiming.

#include <cstdint>
#include <string>

#include "profile/records/UserRecord.h"

namespace cb::player {

class IReadOnlyUserAttendanceData {
public:
    virtual ~IReadOnlyUserAttendanceData() = default;
    // The cycle day to be claimed next, 1 to 7.
    virtual int32_t GetCurrentDay() const = 0;
    virtual bool IsClaimedToday() const = 0;
    virtual int32_t GetClaimedCount() const = 0;
    virtual bool ShouldShowPopup() const = 0;
};

class UserAttendanceData final : public profile::UserRecord, public IReadOnlyUserAttendanceData {
public:
    static constexpr int32_t CycleDays = 7;

    struct State {
        int32_t CurrentDay = 1;
        // Empty before the first claim.
        std::string LastClaimDate;
    };

    UserAttendanceData() : profile::UserRecord(profile::UserDataKind::Attendance) {}

    std::string ToJson() const override;
    int32_t GetCurrentDay() const override { return state_.CurrentDay; }
    bool IsClaimedToday() const override;
    int32_t GetClaimedCount() const override;
    bool ShouldShowPopup() const override { return !IsClaimedToday(); }

    void Internal_Claim();
    void Internal_SetCurrentDay(int32_t day);
    void Internal_ResetClaim();

protected:
    void ResetState() override { state_ = State{}; }
    void ReadState(std::string_view json) override;

private:
    State state_;
};

}  // namespace cb::player
