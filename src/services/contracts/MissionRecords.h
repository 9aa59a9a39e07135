/*
 * Carries the data of the mission operations between callers and services as plain structs with no
 * logic. A caller fills a request, and the service returns a response built on ServiceResponse,
 * whose Success starts false, so a service must call Succeed before handing back a good answer.
 * Info structs nest inside the responses and have safe-to-read defaults. Optional lists keep an
 * absent list apart from an empty one, so they have to be tested before they are walked.
 */
#pragma once
// Request and response records of the mission services: attendance, daily missions, the guide
// quest and the ranking boards.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/contracts/GrowthRecords.h"

namespace cb::services {

struct AttendanceClaimRequest {};
struct AttendanceClaimResponse : ServiceResponse {
    // The cycle day that was paid, read before the claim moves the cycle on; it stays 0 when the
    // claim fails.
    int32_t ClaimedDay = 0;
    ObtainableList Rewards;
};
struct AttendanceStatusRequest {};
struct AttendanceStatusResponse : ServiceResponse {
    int32_t CurrentDay = 0;
    bool CanClaim = false;
    int32_t TotalClaimed = 0;
};
struct DailyMissionInfo {
    std::string CodeName;
    std::string Description;
    int32_t CurrentCount = 0;
    int32_t TargetValue = 0;
    int32_t Score = 0;
    bool IsCompleted = false;
    bool IsClaimed = false;
    // The type is qualified because the member has the same name and would otherwise hide the
    // enumeration inside this struct.
    services::Navigation Navigation = services::Navigation::None;
};
struct DailyMilestoneInfo {
    tables::ResetDateType ResetType = tables::ResetDateType::None;
    int32_t Step = 0;
    int32_t RequiredScore = 0;
    ObtainableList Rewards;
    bool IsClaimed = false;
    bool IsClaimable = false;
};
struct GetDailyMissionInfoRequest {};
struct GetDailyMissionInfoResponse : ServiceResponse {
    int32_t DailyScore = 0;
    int32_t WeeklyScore = 0;
    std::optional<std::vector<DailyMissionInfo>> Missions;
    std::optional<std::vector<DailyMilestoneInfo>> Milestones;
};
// Step alone is not enough to find a milestone: DailyMilestoneInfo also carries a reset period, so
// both values have to match.
struct ClaimedMilestoneRef {
    tables::ResetDateType ResetType = tables::ResetDateType::None;
    int32_t Step = 0;
};
// Names no milestone, and the response returns a list of steps, so one claim can cover several at
// once.
struct ClaimDailyMilestoneRequest {};
struct ClaimDailyMilestoneResponse : ServiceResponse {
    ObtainableList ClaimedRewards;
    std::optional<std::vector<ClaimedMilestoneRef>> ClaimedSteps;
};
struct ClaimDailyMissionRequest { std::string CodeName; };
struct ClaimDailyMissionResponse : ServiceResponse {
    int32_t Score = 0;
    ObtainableList ClaimedRewards;
};
struct GuideQuestTaskInfo {
    std::string CodeName;
    std::string Description;
    int32_t CurrentCount = 0;
    int32_t TargetValue = 0;
    bool IsCompleted = false;
    bool IsClaimed = false;
    ObtainableList Rewards;
    services::Navigation Navigation = services::Navigation::None;
};
struct GuideQuestStepInfo {
    int32_t Step = 0;
    std::optional<std::vector<GuideQuestTaskInfo>> Tasks;
    ObtainableList ClearRewards;
    bool IsClearClaimable = false;
    bool IsClearClaimed = false;
};
struct GetGuideQuestInfoRequest {};
struct GetGuideQuestInfoResponse : ServiceResponse {
    bool IsUnlocked = false;
    bool IsGraduated = false;
    std::optional<GuideQuestStepInfo> Step;
};
struct ClaimGuideQuestTaskRequest { std::string CodeName; };
struct ClaimGuideQuestTaskResponse : ServiceResponse { ObtainableList ClaimedRewards; };
struct ClaimGuideQuestStepRequest { int32_t Step = 0; };
struct ClaimGuideQuestStepResponse : ServiceResponse {
    ObtainableList ClaimedRewards;
    int32_t NextStep = 0;
};
struct RankingBoardRequest {
    std::string LobbyDungeonCode;  // empty for the campaign board
    // The struct only stores the number; the service that reads it has to replace 0 or -5, for
    // example, with 100.
    int32_t Limit = 100;           // below 1 means 100
};
struct RankingEntryDto {
    int32_t Rank = 0;
    // A float holds every whole number exactly only up to 16777216; 16777217 would be stored as
    // 16777216.
    float Score = 0;
    std::string Name;
};
struct RankingBoardResponse : ServiceResponse {
    // Starts as a present but empty list, unlike the other optional lists here, so a default or
    // failed response has zero entries rather than none. It can still be reset, so readers should
    // test it.
    std::optional<std::vector<RankingEntryDto>> Entries = std::vector<RankingEntryDto>{};
    std::optional<RankingEntryDto> MyEntry;
};

}  // namespace cb::services
