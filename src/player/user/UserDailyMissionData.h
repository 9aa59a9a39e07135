#pragma once
// Today's mission progress, claimed missions, the claimed score milestones of the day and of
// the week, and the weekly score ("user_daily_mission"). Every read and change first applies
// the due resets: the daily part at the first operation after 00:00 UTC, the weekly part at the
// first one after Monday 00:00 UTC.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Event.h"
#include "profile/records/UserRecord.h"
#include "tables/schema/SheetEnums.h"

namespace cb::player {

struct UserMissionProgress {
    std::string CodeName;
    int32_t CurrentCount = 0;
    bool IsCompleted = false;
    bool IsClaimed = false;

    bool operator==(const UserMissionProgress&) const = default;
};

struct UserDailyMissionState {
    std::string LastResetDate;
    std::string LastWeekResetDate;
    std::vector<UserMissionProgress> Missions;
    std::vector<int32_t> ClaimedDayMilestoneSteps;
    std::vector<int32_t> ClaimedWeekMilestoneSteps;
    int32_t WeeklyScore = 0;
};

class IReadOnlyUserDailyMissionData {
public:
    using ResetDateType = cb::tables::ResetDateType;
    virtual ~IReadOnlyUserDailyMissionData() = default;
    virtual bool IsMilestoneClaimed(ResetDateType type, int32_t step) = 0;
    virtual bool IsMissionClaimed(std::string_view code) = 0;
    virtual bool HasClaimable() = 0;
    virtual bool HasMissionClaimable() = 0;
    virtual bool HasMilestoneClaimable() = 0;
    virtual int32_t GetProgress(std::string_view code) = 0;
    virtual bool IsCompleted(std::string_view code) = 0;
    virtual int32_t GetDailyScore() = 0;
    virtual int32_t GetWeeklyScore() = 0;
};

class UserDailyMissionData final : public profile::UserRecord, public IReadOnlyUserDailyMissionData {
public:
    UserDailyMissionData() : profile::UserRecord(profile::UserDataKind::DailyMission) {}

    std::string ToJson() const override;

    bool IsMilestoneClaimed(ResetDateType type, int32_t step) override;
    bool IsMissionClaimed(std::string_view code) override;
    bool HasClaimable() override { return HasMissionClaimable() || HasMilestoneClaimable(); }
    bool HasMissionClaimable() override;
    // Needs the game tables' milestone rows; false without them.
    bool HasMilestoneClaimable() override;
    int32_t GetProgress(std::string_view code) override;
    bool IsCompleted(std::string_view code) override;
    // The Score of the mission rows of every claimed mission today.
    int32_t GetDailyScore() override;
    int32_t GetWeeklyScore() override;

    void EnsureFresh();
    void MarkChanged();
    // Nothing once the mission is completed; a target above 0 completes it and holds the count.
    void Internal_AddProgress(std::string_view code, int32_t count, int32_t target);
    void Internal_ClaimMilestone(ResetDateType type, int32_t step);
    void Internal_ClaimMission(std::string_view code, int32_t score);
    void Internal_ResetAll();

    const UserDailyMissionState& State() const { return state_; }

    cb::Event<> OnChanged;

protected:
    void ResetState() override { state_ = UserDailyMissionState{}; }
    void ReadState(std::string_view json) override;

private:
    UserMissionProgress* Find(std::string_view code);
    std::vector<int32_t>& MilestoneList(ResetDateType type);
    void ResetDay();
    void ResetWeek();
    void Changed();

    UserDailyMissionState state_;
};

}  // namespace cb::player
