/*
 * Builds the view of the guide quest's current step and pays its two kinds of claim, one per task
 * and one for the finished step. Progress is judged through GuideQuestCalc, while the claim marks
 * and the current step come from the record. Both claims keep one order: yield, check, enter the
 * guard, grant, mark as claimed, save. A step's claim relies on the task claims before it, since
 * it looks only at their marks.
 */
#include "services/economy/GuideQuestService.h"

#include <string>
#include <vector>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/parse/SpecDataParser.h"
#include "domain/relic/reward/DungeonRewardHelper.h"
#include "player/user/UserGuideQuestData.h"
#include "profile/quest/GuideQuestCalc.h"
#include "services/economy/ClaimScope.h"
#include "services/growth/IServiceHost.h"
#include "services/ledger/IInventoryGateway.h"
#include "tables/schema/SheetEnums.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::services {

namespace {

using profile::GuideQuestCalc;
using tables::ConditionType;

// A step without a GuideQuest row yields no cells, so its clear reward is empty and ClaimStep
// closes the step without a grant.
std::vector<std::string> CellsOf(const tables::GuideQuestRow* row) {
    return row ? row->Rewards.ToVector<std::string>() : std::vector<std::string>{};
}

// The parameter as the player reads it: the name of the advancement, draw type or lobby
// dungeon it names, the raw parameter whenever no name is found.
std::string ParamText(const tables::GuideQuest_TaskRow& task) {
    const std::string param = task.ConditionParam.str();
    const auto* lookup = catalog::SpecCatalog::Current();
    switch (task.ConditionType) {
        case ConditionType::TrainingAdvance: {
            if (!lookup) return param;
            // The first row whose advancement equals the parameter decides: if it has no display
            // name, the raw parameter is returned and later rows are not tried.
            for (const auto& row : lookup->Tables()->TrainingAdvance.All()) {
                if (row.advancement.view() != param) continue;
                return catalog::SpecLookup::DisplayNameOf(&row).value_or(param);
            }
            return param;
        }
        case ConditionType::GachaCount:
            return text::ExtensionLocalization::LocalizeOrValue("Code.GachaType." + param, param);
        case ConditionType::LobbyDungeonClear:
            if (!lookup) return param;
            return catalog::SpecLookup::DisplayNameOf(lookup->LobbyDungeon(param)).value_or(param);
        default: return param;
    }
}

}  // namespace

GuideQuestService::GuideQuestService(IServiceHost& host, player::UserGuideQuestData& record,
                                     const profile::IGuideQuestProgress& progress,
                                     const profile::IGuideQuestTables& tables, IInventoryGateway& inventory,
                                     domain::DungeonRewardHelper& rewards, IQuestReporter& reporter)
    : host_(host),
      record_(record),
      progress_(progress),
      tables_(tables),
      inventory_(inventory),
      rewards_(rewards),
      reporter_(reporter),
      tracker_(record) {
    tracker_.Subscribe();
}

GuideQuestService::~GuideQuestService() { Dispose(); }

// The destructor calls this too, so after an explicit Dispose the tracker is unsubscribed a second
// time.
void GuideQuestService::Dispose() { tracker_.Unsubscribe(); }

// Parses the cells and lets the reward helper settle the random ones. A claim calls this once and
// uses the one list for both the grant and the response, so the player is shown what was paid.
// GetInfo only parses the cells, so its rewards are still unresolved.
std::vector<text::ObtainableItem> GuideQuestService::ResolveRewards(const std::vector<std::string>& cells) {
    std::vector<text::ObtainableItem> items = catalog::SpecDataParser::ParseRewards(cells);
    if (items.empty()) return items;
    return rewards_.ResolveRandoms(items);
}

bool GuideQuestService::IsUnlocked() const {
    const auto* lookup = catalog::SpecCatalog::Current();
    if (!lookup) return true;
    // The first ChapterClear task decides alone; a later one in step 1 is not looked at. If step 1
    // holds a GachaCount and a ChapterClear task, finished draws still cannot be claimed until the
    // chapter task is completed too.
    for (const auto* task : lookup->GuideQuestTasks(1)) {
        if (task->ConditionType == ConditionType::ChapterClear) {
            return GuideQuestCalc::IsCompleted(task, &progress_, &tables_);
        }
    }
    return true;
}

std::string GuideQuestService::Describe(const tables::GuideQuest_TaskRow& task) {
    const std::string key = "Code.GuideQuest." + std::string(tables::ToName(task.ConditionType));
    return text::ExtensionLocalization::LocalizeFormat(key, ParamText(task), task.TargetValue);
}

Task<GetGuideQuestInfoResponse> GuideQuestService::GetInfo(GetGuideQuestInfoRequest) {
    // Nothing is read before the yield and nothing suspends after it, so the whole response
    // describes one state of the record.
    co_await host_.YieldAsync();
    const auto* lookup = catalog::SpecCatalog::Current();
    if (!lookup) co_return Failed<GetGuideQuestInfoResponse>(ServiceError::INVALID_REQUEST, "Spec 미로드");
    GetGuideQuestInfoResponse response;
    const int32_t current = record_.CurrentStep();
    const int32_t maxStep = lookup->GuideQuestMaxStep();
    response.IsUnlocked = IsUnlocked();
    // With 5 steps, step 5 is still shown and a current step of 6 means graduated, which leaves
    // Step unset. A maximum below 1 never counts as graduated.
    response.IsGraduated = maxStep >= 1 && current > maxStep;
    if (!response.IsGraduated) {
        GuideQuestStepInfo step;
        step.Step = current;
        step.Tasks.emplace();
        const auto& tasks = lookup->GuideQuestTasks(current);
        // Starts true, and one unclaimed task turns it false for good. A step without tasks would
        // leave it true, hence the separate empty test for IsClearClaimable, which matches
        // ClaimStep's refusal of such a step.
        bool allClaimed = true;
        for (const auto* task : tasks) {
            GuideQuestTaskInfo info;
            info.CodeName = task->CodeName.str();
            info.Description = Describe(*task);
            info.CurrentCount = GuideQuestCalc::CurrentOf(task, &progress_, &tables_);
            info.TargetValue = GuideQuestCalc::TargetOf(task, &tables_);
            info.IsCompleted = GuideQuestCalc::IsCompleted(task, &progress_, &tables_);
            info.IsClaimed = record_.IsTaskClaimed(info.CodeName);
            info.Rewards = catalog::SpecDataParser::ParseRewards(task->Rewards.ToVector<std::string>());
            info.Navigation = static_cast<services::Navigation>(task->Navigation);
            allClaimed = allClaimed && info.IsClaimed;
            step.Tasks->push_back(std::move(info));
        }
        step.ClearRewards = catalog::SpecDataParser::ParseRewards(CellsOf(lookup->GuideQuest(current)));
        step.IsClearClaimed = record_.IsStepClaimed(current);
        step.IsClearClaimable = !tasks.empty() && allClaimed && !step.IsClearClaimed;
        response.Step = std::move(step);
    }
    response.Succeed();
    co_return response;
}

Task<ClaimGuideQuestTaskResponse> GuideQuestService::ClaimTask(ClaimGuideQuestTaskRequest request) {
    using Response = ClaimGuideQuestTaskResponse;
    co_await host_.YieldAsync();
    const auto* lookup = catalog::SpecCatalog::Current();
    const auto* task = lookup ? lookup->GuideQuestTask(request.CodeName) : nullptr;
    if (!task) co_return Failed<Response>(ServiceError::NOT_FOUND, "가이드 퀘스트 미션 없음: " + request.CodeName);
    // Tasks of earlier and later steps are refused alike. ClaimStep wants every task of the step
    // claimed first, so it leaves no unpaid task behind when the chain moves on.
    if (task->Step != record_.CurrentStep()) {
        co_return Failed<Response>(ServiceError::INVALID_REQUEST, "현재 단계가 아님: " + std::to_string(task->Step));
    }
    if (record_.IsTaskClaimed(request.CodeName)) co_return Failed<Response>(ServiceError::INVALID_REQUEST, "이미 수령함");
    if (!IsUnlocked()) co_return Failed<Response>(ServiceError::REQUIREMENT_NOT_MET, "가이드 퀘스트 잠김");
    if (!GuideQuestCalc::IsCompleted(task, &progress_, &tables_)) {
        co_return Failed<Response>(ServiceError::INVALID_REQUEST, "조건 미달");
    }
    std::vector<text::ObtainableItem> items;
    {
        // The mark is set only after the grant, which suspends, so a second request could pass the
        // checks above in the meantime; the guard key turns it away. No suspension lies between
        // those checks and the guard, so they still hold here. The braces keep the scope alive
        // until the save has finished.
        ClaimScope scope(guard_, "task:" + request.CodeName);
        if (!scope.Entered()) co_return Failed<Response>(ServiceError::INVALID_REQUEST, "수령 처리 중");
        items = ResolveRewards(task->Rewards.ToVector<std::string>());
        // A task without rewards skips the grant and is still marked. A refused grant returns
        // before the mark, so the task stays claimable.
        if (!items.empty()) {
            const bool granted =
                co_await inventory_.ApplyObtainablesAsync(items, std::string(TaskReason), std::to_string(task->Id), {});
            if (!granted) co_return Failed<Response>(ServiceError::GRANT_FAILED, "보상 지급 실패");
        }
        record_.Internal_ClaimTask(request.CodeName);
        co_await host_.SaveDirtyAsync();
    }
    // Reached only after grant, mark and save, so a refused claim is not reported. The id is the
    // row's Id, as in the grant, while the record and the guard go by CodeName.
    reporter_.SendQuestComplete("guide", std::to_string(task->Id));
    Response response;
    response.Succeed();
    response.ClaimedRewards = std::move(items);
    co_return response;
}

Task<ClaimGuideQuestStepResponse> GuideQuestService::ClaimStep(ClaimGuideQuestStepRequest request) {
    using Response = ClaimGuideQuestStepResponse;
    co_await host_.YieldAsync();
    const auto* lookup = catalog::SpecCatalog::Current();
    if (!lookup) co_return Failed<Response>(ServiceError::INVALID_REQUEST, "Spec 미로드");
    const int32_t step = request.Step;
    if (step != record_.CurrentStep()) {
        co_return Failed<Response>(ServiceError::INVALID_REQUEST, "현재 단계가 아님: " + std::to_string(step));
    }
    if (record_.IsStepClaimed(step)) co_return Failed<Response>(ServiceError::INVALID_REQUEST, "이미 수령함");
    const auto& tasks = lookup->GuideQuestTasks(step);
    // Without this test the loop below would have nothing to check and would let a step without
    // tasks be paid.
    if (tasks.empty()) {
        co_return Failed<Response>(ServiceError::NOT_FOUND,
                                   "단계 " + std::to_string(step) + "에 미션이 없음 — GuideQuest_Task 시트 확인");
    }
    // Completion and the lock are not tested again, because ClaimTask tests both before it sets a
    // mark.
    for (const auto* task : tasks) {
        if (!record_.IsTaskClaimed(task->CodeName.view())) {
            co_return Failed<Response>(ServiceError::INVALID_REQUEST, "미수령 미션이 남음");
        }
    }
    std::vector<text::ObtainableItem> items;
    {
        // Tasks and steps share one guard; the prefixes keep a step number from colliding with a
        // task's CodeName.
        ClaimScope scope(guard_, "step:" + std::to_string(step));
        if (!scope.Entered()) co_return Failed<Response>(ServiceError::INVALID_REQUEST, "수령 처리 중");
        items = ResolveRewards(CellsOf(lookup->GuideQuest(step)));
        if (!items.empty()) {
            const bool granted =
                co_await inventory_.ApplyObtainablesAsync(items, std::string(StepReason), std::to_string(step), {});
            if (!granted) co_return Failed<Response>(ServiceError::GRANT_FAILED, "보상 지급 실패");
        }
        record_.Internal_ClaimStep(step);
        co_await host_.SaveDirtyAsync();
    }
    Response response;
    response.Succeed();
    response.ClaimedRewards = std::move(items);
    // Read after the claim is recorded, so it is the step the chain stands on now rather than the
    // requested one.
    response.NextStep = record_.CurrentStep();
    co_return response;
}

}  // namespace cb::services
