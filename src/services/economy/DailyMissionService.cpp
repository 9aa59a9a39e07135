/*
 * Builds the mission board from the loaded tables and the player's record, and pays out missions
 * and score milestones. Claiming a completed mission books its score in the record; the daily and
 * weekly scores read from that record then decide which milestones are open. Milestone items are
 * granted through the ledger and the milestone is marked afterwards, under a guard because the
 * grant is awaited. Progress reaches the record through the tracker, which is subscribed from
 * construction until Dispose.
 */
#include "services/economy/DailyMissionService.h"

#include <string>
#include <vector>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/parse/SpecDataParser.h"
#include "domain/relic/reward/DungeonRewardHelper.h"
#include "player/user/UserDailyMissionData.h"
#include "services/economy/ClaimScope.h"
#include "services/growth/IServiceHost.h"
#include "services/ledger/IInventoryGateway.h"
#include "text/language/ExtensionLocalization.h"
#include "text/language/LocalizationKey.h"

namespace cb::services {

namespace {

using tables::ResetDateType;

// Gives the first half of a milestone's guard key, such as "Week:3" for step 3 of the week. Day
// and week rows with the same step thus get different keys.
std::string_view ResetName(ResetDateType type) {
    switch (type) {
        case ResetDateType::Day: return "Day";
        case ResetDateType::Week: return "Week";
        case ResetDateType::Month: return "Month";
        default: return "None";
    }
}

// Random rewards are not resolved here: GetInfo lists the items as parsed, while ClaimMilestones
// passes them through ResolveRandoms before the grant.
std::vector<text::ObtainableItem> RowRewards(const tables::DailyMission_MilestoneRow& row) {
    const std::vector<std::string> cells = row.Rewards.ToVector<std::string>();
    return catalog::SpecDataParser::ParseRewards(cells);
}

// The score a milestone row is measured against: the week's for week rows, the day's otherwise.
int32_t ScoreFor(const tables::DailyMission_MilestoneRow& row, int32_t daily, int32_t weekly) {
    return row.ResetDateType == ResetDateType::Week ? weekly : daily;
}

}  // namespace

DailyMissionService::DailyMissionService(IServiceHost& host, player::UserDailyMissionData& record,
                                         IInventoryGateway& inventory, domain::DungeonRewardHelper& rewards,
                                         IQuestReporter& reporter)
    : host_(host), record_(record), inventory_(inventory), rewards_(rewards), reporter_(reporter), tracker_(record) {
    tracker_.Subscribe();
}

DailyMissionService::~DailyMissionService() { Dispose(); }

// The destructor calls this again after an explicit Dispose, so Unsubscribe has to bear a second
// call.
void DailyMissionService::Dispose() { tracker_.Unsubscribe(); }

std::string DailyMissionService::DescriptionOf(const tables::DailyMissionRow& row) {
    const auto key = text::LocalizationKey::For("DailyMission", "Description", {row.CodeName.view()});
    const std::string fallback = row.Description.str();
    return key ? text::ExtensionLocalization::LocalizeOrValue(*key, fallback) : fallback;
}

std::string DailyMissionService::FormatDescription(std::string text, int32_t targetValue) {
    const std::string value = std::to_string(targetValue);
    // The search goes on behind the inserted number, so the loop moves forward through the text.
    // With "Kill {0} of {0}" and 10, the first hit at 5 gives "Kill 10 of {0}", the next search
    // starts at 7 and finds the second one at 11.
    for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + value.size())) {
        text.replace(at, 3, value);
    }
    return text;
}

Task<GetDailyMissionInfoResponse> DailyMissionService::GetInfo(GetDailyMissionInfoRequest) {
    co_await host_.YieldAsync();
    GetDailyMissionInfoResponse response;
    response.Succeed();
    response.DailyScore = record_.GetDailyScore();
    response.WeeklyScore = record_.GetWeeklyScore();
    // Both lists are created before the table check, so without loaded tables the answer is a
    // success with empty lists rather than absent ones.
    response.Missions.emplace();
    response.Milestones.emplace();
    const auto* lookup = catalog::SpecCatalog::Current();
    if (!lookup) co_return response;
    for (const auto& row : lookup->Tables()->DailyMission.All()) {
        DailyMissionInfo info;
        info.CodeName = row.CodeName.str();
        info.Description = FormatDescription(DescriptionOf(row), row.TargetValue);
        info.CurrentCount = record_.GetProgress(info.CodeName);
        info.TargetValue = row.TargetValue;
        info.Score = row.Score;
        info.Navigation = static_cast<services::Navigation>(row.Navigation);
        info.IsCompleted = record_.IsCompleted(info.CodeName);
        info.IsClaimed = record_.IsMissionClaimed(info.CodeName);
        response.Missions->push_back(std::move(info));
    }
    for (const auto* row : lookup->AllDailyMilestones()) {
        DailyMilestoneInfo info;
        info.ResetType = row->ResetDateType;
        info.Step = row->Step;
        info.RequiredScore = row->RequiredScore;
        info.Rewards = RowRewards(*row);
        info.IsClaimed = record_.IsMilestoneClaimed(row->ResetDateType, row->Step);
        // Same test as in ClaimMilestones, and the two must stay in step or the board offers what
        // a claim skips. A week row requiring 100 is claimable at a weekly score of 100, not at
        // 99, whatever the daily score is.
        info.IsClaimable =
            !info.IsClaimed && ScoreFor(*row, response.DailyScore, response.WeeklyScore) >= row->RequiredScore;
        response.Milestones->push_back(std::move(info));
    }
    co_return response;
}

Task<ClaimDailyMilestoneResponse> DailyMissionService::ClaimMilestones(ClaimDailyMilestoneRequest) {
    co_await host_.YieldAsync();
    ClaimDailyMilestoneResponse response;
    response.Succeed();
    response.ClaimedRewards.emplace();
    response.ClaimedSteps.emplace();
    // Both scores are read once before the walk, so progress made while a grant is awaited does
    // not open further rows in this call.
    const int32_t daily = record_.GetDailyScore();
    const int32_t weekly = record_.GetWeeklyScore();
    const auto* lookup = catalog::SpecCatalog::Current();
    if (lookup) {
        for (const auto* row : lookup->AllDailyMilestones()) {
            if (record_.IsMilestoneClaimed(row->ResetDateType, row->Step)) continue;
            if (ScoreFor(*row, daily, weekly) < row->RequiredScore) continue;
            // The guard spans the awaited grant: a second call that reaches this row meanwhile
            // skips it instead of paying it twice. Nothing is awaited between the claimed check
            // and this entry, so that check still holds inside.
            ClaimScope scope(guard_, std::string(ResetName(row->ResetDateType)) + ":" + std::to_string(row->Step));
            if (!scope.Entered()) continue;
            // Resolved once and kept, so the items granted and the items reported are the same
            // roll.
            std::vector<text::ObtainableItem> items = rewards_.ResolveRandoms(RowRewards(*row));
            const bool granted =
                co_await inventory_.ApplyObtainablesAsync(items, std::string(Reason), std::to_string(row->Step), {});
            if (!granted) break;
            // Marked after the ledger accepted, so a refused milestone stays open for a later
            // call.
            record_.Internal_ClaimMilestone(row->ResetDateType, row->Step);
            response.ClaimedSteps->push_back({row->ResetDateType, row->Step});
            for (auto& item : items) response.ClaimedRewards->push_back(std::move(item));
        }
    }
    // One save covers the whole walk. With no milestone claimed there is nothing to save, and the
    // answer is still a success with empty lists.
    if (!response.ClaimedSteps->empty()) co_await host_.SaveDirtyAsync();
    co_return response;
}

Task<ClaimDailyMissionResponse> DailyMissionService::ClaimMission(ClaimDailyMissionRequest request) {
    using Response = ClaimDailyMissionResponse;
    co_await host_.YieldAsync();
    if (record_.IsMissionClaimed(request.CodeName)) co_return Response{};
    if (!record_.IsCompleted(request.CodeName)) {
        co_return Failed<Response>(ServiceError::REQUIREMENT_NOT_MET, "Mission not completed: " + request.CodeName);
    }
    const auto* lookup = catalog::SpecCatalog::Current();
    const auto* row = lookup ? lookup->DailyMission(request.CodeName) : nullptr;
    // A completed mission that is missing from the loaded tables can still be claimed: it books a
    // score of 0 and is not reported as a quest.
    const int32_t score = row ? row->Score : 0;
    // Nothing is awaited between the claimed check and this mark, so another claim on the same
    // thread cannot slip in between. That is why no guard is used here, unlike for milestones.
    record_.Internal_ClaimMission(request.CodeName, score);
    co_await host_.SaveDirtyAsync();
    if (row) reporter_.SendQuestComplete("daily", std::to_string(row->Id));
    Response response;
    response.Succeed();
    response.Score = score;
    response.ClaimedRewards.emplace();
    co_return response;
}

}  // namespace cb::services
