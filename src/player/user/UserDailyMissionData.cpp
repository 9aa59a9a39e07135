/*
 * Tracks mission progress and score claims, with day-bound and week-bound parts that expire
 * separately. Reads and progress or claim changes pass through EnsureFresh first, so even a getter
 * may clear state and mark the record dirty. Progress has to reach its target before a mission can
 * be claimed, and a claim feeds both scores: the daily one is recomputed from the claimed
 * missions, the weekly one is stored. Changes end in Changed, which raises OnChanged, while resets
 * that come due on their own raise nothing.
 */
#include "player/user/UserDailyMissionData.h"

#include <algorithm>
#include <limits>

#include "profile/records/RecordClock.h"
#include "profile/records/RecordJson.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"

namespace cb::player {

namespace {
// The second operand is 64-bit, so the sum is formed in 64 bits before it is clamped: 2147483640
// plus 20 gives 2147483647 instead of wrapping.
int32_t SaturatingScoreAdd(int32_t a, int64_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(a + b, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
bool Contains(const std::vector<int32_t>& list, int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

// Clearing the missions also brings the daily score back to 0, since that score is derived from
// them. The weekly score stays.
void UserDailyMissionData::ResetDay() {
    state_.Missions.clear();
    state_.ClaimedDayMilestoneSteps.clear();
    // The new stamp ends the reset: with the old date left in place, the next EnsureFresh would
    // wipe the day again.
    state_.LastResetDate = profile::RecordClock::NowText();
    MarkDirty();
}

void UserDailyMissionData::ResetWeek() {
    state_.WeeklyScore = 0;
    state_.ClaimedWeekMilestoneSteps.clear();
    state_.LastWeekResetDate = profile::RecordClock::NowText();
    MarkDirty();
}

// The two checks are independent because each part has its own stamp. It must run before any
// pointer into Missions is taken, as ResetDay empties that vector.
void UserDailyMissionData::EnsureFresh() {
    if (!profile::RecordClock::IsTodayText(state_.LastResetDate)) ResetDay();
    if (!profile::RecordClock::IsWeekText(state_.LastWeekResetDate)) ResetWeek();
}

// Marks the record dirty before handlers run. Callers do this last, because a handler may add
// missions and so move the vector's elements.
void UserDailyMissionData::Changed() {
    MarkDirty();
    OnChanged.Raise();
}

void UserDailyMissionData::MarkChanged() { Changed(); }

// The returned pointer lasts only until Missions grows or is cleared. It applies no reset itself,
// so callers run EnsureFresh beforehand.
UserMissionProgress* UserDailyMissionData::Find(std::string_view code) {
    for (auto& progress : state_.Missions) {
        if (progress.CodeName == code) return &progress;
    }
    return nullptr;
}

// Every type other than Week falls to the day list.
std::vector<int32_t>& UserDailyMissionData::MilestoneList(ResetDateType type) {
    return type == ResetDateType::Week ? state_.ClaimedWeekMilestoneSteps : state_.ClaimedDayMilestoneSteps;
}

bool UserDailyMissionData::IsMilestoneClaimed(ResetDateType type, int32_t step) {
    EnsureFresh();
    return Contains(MilestoneList(type), step);
}

bool UserDailyMissionData::IsMissionClaimed(std::string_view code) {
    EnsureFresh();
    const auto* progress = Find(code);
    return progress && progress->IsClaimed;
}

bool UserDailyMissionData::IsCompleted(std::string_view code) {
    EnsureFresh();
    const auto* progress = Find(code);
    return progress && progress->IsCompleted;
}

int32_t UserDailyMissionData::GetProgress(std::string_view code) {
    EnsureFresh();
    const auto* progress = Find(code);
    return progress ? progress->CurrentCount : 0;
}

// Sums the table scores of claimed missions on each call. A claimed mission whose row is absent
// adds nothing, and without tables the result is 0.
int32_t UserDailyMissionData::GetDailyScore() {
    EnsureFresh();
    const auto* lookup = cb::catalog::SpecCatalog::Current();
    int32_t score = 0;
    for (const auto& progress : state_.Missions) {
        if (!progress.IsClaimed || !lookup) continue;
        if (const auto* row = lookup->DailyMission(progress.CodeName)) score = SaturatingScoreAdd(score, row->Score);
    }
    return score;
}

int32_t UserDailyMissionData::GetWeeklyScore() {
    EnsureFresh();
    return state_.WeeklyScore;
}

bool UserDailyMissionData::HasMissionClaimable() {
    EnsureFresh();
    return std::any_of(state_.Missions.begin(), state_.Missions.end(),
                       [](const UserMissionProgress& p) { return p.IsCompleted && !p.IsClaimed; });
}

bool UserDailyMissionData::HasMilestoneClaimable() {
    EnsureFresh();
    const auto* lookup = cb::catalog::SpecCatalog::Current();
    if (!cb::catalog::SpecCatalog::IsLoaded() || !lookup) return false;
    // Taken once before the loop, since it walks all missions and looks up their rows.
    const int32_t daily = GetDailyScore();
    for (const auto* row : lookup->AllDailyMilestones()) {
        if (!row) continue;
        const bool weekly = row->ResetDateType == ResetDateType::Week;
        const int32_t score = weekly ? state_.WeeklyScore : daily;
        // A row counts when its own period's score reaches it and its step is unclaimed: weekly
        // score 120 against a required 100 gives true unless that step is in the week list.
        if (score >= row->RequiredScore && !Contains(MilestoneList(row->ResetDateType), row->Step)) return true;
    }
    return false;
}

// An unknown code gets a new entry, even for a count of 0. With count 7, adding 5 towards target
// 10 gives 12, which is held at 10 and completes the mission; with target 0 the count just
// accumulates.
void UserDailyMissionData::Internal_AddProgress(std::string_view code, int32_t count, int32_t target) {
    EnsureFresh();
    UserMissionProgress* progress = Find(code);
    if (!progress) {
        progress = &state_.Missions.emplace_back();
        progress->CodeName = std::string(code);
    }
    // Completion is final for the day, so later calls neither move the count nor raise the event.
    if (progress->IsCompleted) return;
    progress->CurrentCount = SaturatingScoreAdd(progress->CurrentCount, count);
    if (target > 0 && progress->CurrentCount >= target) {
        progress->CurrentCount = target;
        progress->IsCompleted = true;
    }
    Changed();
}

// Unknown, unfinished and already claimed missions are ignored, so a repeated call cannot add the
// score twice. After a day change the mission is gone and the claim does nothing.
void UserDailyMissionData::Internal_ClaimMission(std::string_view code, int32_t score) {
    EnsureFresh();
    UserMissionProgress* progress = Find(code);
    if (!progress || !progress->IsCompleted || progress->IsClaimed) return;
    progress->IsClaimed = true;
    // Accumulated here because the missions behind it are cleared daily: claims of 20 on Monday
    // and 30 on Tuesday leave 50 for the week, while Tuesday's daily score counts only its own
    // mission.
    state_.WeeklyScore = SaturatingScoreAdd(state_.WeeklyScore, score);
    Changed();
}

// Records the step once per period. It does not compare scores, so the caller establishes that the
// milestone was reached.
void UserDailyMissionData::Internal_ClaimMilestone(ResetDateType type, int32_t step) {
    EnsureFresh();
    auto& list = MilestoneList(type);
    if (Contains(list, step)) return;
    list.push_back(step);
    Changed();
}

// Resets both parts regardless of their dates and raises one event after both, so handlers never
// see only half of the reset.
void UserDailyMissionData::Internal_ResetAll() {
    ResetDay();
    ResetWeek();
    OnChanged.Raise();
}

// Writes the state as it stands, without applying due resets; the saved dates let the first
// operation after loading do that. The keys must match those in ReadState.
std::string UserDailyMissionData::ToJson() const {
    profile::RecordJson::Out state = profile::RecordJson::Out::object();
    state["LastResetDate"] = state_.LastResetDate;
    state["LastWeekResetDate"] = state_.LastWeekResetDate;
    profile::RecordJson::Out missions = profile::RecordJson::Out::array();
    for (const auto& p : state_.Missions) {
        profile::RecordJson::Out item = profile::RecordJson::Out::object();
        item["CodeName"] = p.CodeName;
        item["CurrentCount"] = p.CurrentCount;
        item["IsCompleted"] = p.IsCompleted;
        item["IsClaimed"] = p.IsClaimed;
        missions.push_back(std::move(item));
    }
    state["Missions"] = std::move(missions);
    state["ClaimedDayMilestoneSteps"] = state_.ClaimedDayMilestoneSteps;
    state["ClaimedWeekMilestoneSteps"] = state_.ClaimedWeekMilestoneSteps;
    state["WeeklyScore"] = state_.WeeklyScore;
    return profile::RecordJson::Write(state);
}

void UserDailyMissionData::ReadState(std::string_view json) {
    const auto root = profile::RecordJson::ParseObject(json);
    profile::RecordJson::Read(root, "LastResetDate", state_.LastResetDate);
    profile::RecordJson::Read(root, "LastWeekResetDate", state_.LastWeekResetDate);
    if (const auto* missions = profile::RecordJson::ArrayMember(root, "Missions")) {
        for (const auto& element : *missions) {
            const auto& item = profile::RecordJson::ObjectElement(element, "Missions");
            UserMissionProgress p;
            profile::RecordJson::Read(item, "CodeName", p.CodeName);
            profile::RecordJson::Read(item, "CurrentCount", p.CurrentCount);
            profile::RecordJson::Read(item, "IsCompleted", p.IsCompleted);
            profile::RecordJson::Read(item, "IsClaimed", p.IsClaimed);
            // Missions are appended, so the list has to be empty before reading or entries would
            // be doubled.
            state_.Missions.push_back(std::move(p));
        }
    }
    profile::RecordJson::Read(root, "ClaimedDayMilestoneSteps", state_.ClaimedDayMilestoneSteps);
    profile::RecordJson::Read(root, "ClaimedWeekMilestoneSteps", state_.ClaimedWeekMilestoneSteps);
    profile::RecordJson::Read(root, "WeeklyScore", state_.WeeklyScore);
}

}  // namespace cb::player
