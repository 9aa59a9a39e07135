/*
 * Keeps the last claim time and two daily use counts. Reads and additions of the counts go through
 * EnsureToday first, which zeroes both when the stored reset date is not today.
 */
#include "player/user/UserExpeditionData.h"

#include <algorithm>
#include <limits>

#include "profile/records/RecordClock.h"
#include "profile/records/RecordJson.h"

namespace cb::player {

namespace {
// Adds in 64 bits and clamps, so 2147483647 plus 1 stays 2147483647 instead of overflowing.
int32_t Add(int32_t a, int32_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(a) + b, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
}  // namespace

// Zeroes both counts together because they share one date. LastClaimTicks is kept, and OnChanged
// is not raised.
void UserExpeditionData::ResetDaily() {
    state_.StaminaUsedToday = 0;
    state_.AdUsedToday = 0;
    state_.LastResetDate = profile::RecordClock::NowText();
    MarkDirty();
}

void UserExpeditionData::EnsureToday() {
    if (!profile::RecordClock::IsTodayText(state_.LastResetDate)) ResetDaily();
}

// Not const, since a read on a new day resets the counts and marks the record.
int32_t UserExpeditionData::StaminaUsedToday() {
    EnsureToday();
    return state_.StaminaUsedToday;
}

int32_t UserExpeditionData::AdUsedToday() {
    EnsureToday();
    return state_.AdUsedToday;
}

void UserExpeditionData::Internal_SetLastClaimTicks(int64_t ticks) {
    state_.LastClaimTicks = ticks;
    MarkDirty();
    OnChanged.Raise();
}

void UserExpeditionData::Internal_AddStaminaUsed(int32_t count) {
    // Must come before the addition: with 3 used yesterday, adding 1 today has to give 1, not 4.
    EnsureToday();
    state_.StaminaUsedToday = Add(state_.StaminaUsedToday, count);
    MarkDirty();
    OnChanged.Raise();
}

void UserExpeditionData::Internal_AddAdUsed(int32_t count) {
    EnsureToday();
    state_.AdUsedToday = Add(state_.AdUsedToday, count);
    MarkDirty();
    OnChanged.Raise();
}

void UserExpeditionData::Internal_ResetAll() {
    state_ = ExpeditionState{};
    MarkDirty();
    OnChanged.Raise();
}

// Writes the counts as stored, without a day check. The date saved beside them lets EnsureToday
// discard old counts after loading.
std::string UserExpeditionData::ToJson() const {
    profile::RecordJson::Out state = profile::RecordJson::Out::object();
    state["LastClaimTicks"] = state_.LastClaimTicks;
    state["LastResetDate"] = state_.LastResetDate;
    state["StaminaUsedToday"] = state_.StaminaUsedToday;
    state["AdUsedToday"] = state_.AdUsedToday;
    return profile::RecordJson::Write(state);
}

void UserExpeditionData::ReadState(std::string_view json) {
    const auto root = profile::RecordJson::ParseObject(json);
    profile::RecordJson::Read(root, "LastClaimTicks", state_.LastClaimTicks);
    profile::RecordJson::Read(root, "LastResetDate", state_.LastResetDate);
    profile::RecordJson::Read(root, "StaminaUsedToday", state_.StaminaUsedToday);
    profile::RecordJson::Read(root, "AdUsedToday", state_.AdUsedToday);
}

}  // namespace cb::player
