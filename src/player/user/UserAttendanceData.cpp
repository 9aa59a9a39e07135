/*
 * Moves the next day to claim around the cycle and judges today's claim from the stored date text.
 * Internal_Claim changes the day and the date together, and GetClaimedCount needs both to tell a
 * finished cycle from a fresh one.
 */
#include "player/user/UserAttendanceData.h"

#include <algorithm>

#include "profile/records/RecordClock.h"
#include "profile/records/RecordJson.h"

namespace cb::player {

std::string UserAttendanceData::ToJson() const {
    profile::RecordJson::Out state = profile::RecordJson::Out::object();
    state["CurrentDay"] = state_.CurrentDay;
    state["LastClaimDate"] = state_.LastClaimDate;
    return profile::RecordJson::Write(state);
}

bool UserAttendanceData::IsClaimedToday() const { return profile::RecordClock::IsTodayText(state_.LastClaimDate); }

// After day 7 is claimed the day wraps to 1: that reads as 7 claimed today, and as 0 once the date
// is no longer today. With CurrentDay 4 the count is 3 either way.
int32_t UserAttendanceData::GetClaimedCount() const {
    if (IsClaimedToday()) return state_.CurrentDay == 1 ? CycleDays : state_.CurrentDay - 1;
    return state_.CurrentDay - 1;
}

void UserAttendanceData::Internal_Claim() {
    state_.LastClaimDate = profile::RecordClock::NowText();
    state_.CurrentDay = state_.CurrentDay >= CycleDays ? 1 : state_.CurrentDay + 1;
    MarkDirty();
}

void UserAttendanceData::Internal_SetCurrentDay(int32_t day) {
    state_.CurrentDay = std::clamp(day, 1, CycleDays);
    MarkDirty();
}

void UserAttendanceData::Internal_ResetClaim() {
    state_ = State{};
    MarkDirty();
}

void UserAttendanceData::ReadState(std::string_view json) {
    const auto root = profile::RecordJson::ParseObject(json);
    profile::RecordJson::Read(root, "CurrentDay", state_.CurrentDay);
    profile::RecordJson::Read(root, "LastClaimDate", state_.LastClaimDate);
    // A stored day outside the cycle would never wrap: hold it to 1..7.
    state_.CurrentDay = std::clamp(state_.CurrentDay, 1, CycleDays);
}

}  // namespace cb::player
