/*
 * Measures guide quest tasks without keeping any state. CurrentOf picks the player's figure by
 * condition type, TargetOf gives the number to reach, IsCompleted compares the two, and
 * HasClaimable applies that to the tasks of the current step. A parameter or code that cannot be
 * resolved is logged and counts as 0, so a faulty row leaves its task incomplete instead of
 * throwing.
 */
#include "profile/quest/GuideQuestCalc.h"

#include <algorithm>

#include "core/common/CommonHelper.h"
#include "platform/base/Log.h"

namespace cb::profile {

using cb::tables::ConditionType;

bool GuideQuestCalc::IsDelta(ConditionType type) {
    return type == ConditionType::EquipGradeUp || type == ConditionType::GachaCount ||
           type == ConditionType::ExpeditionFastForward;
}

std::optional<std::string> GuideQuestCalc::EventKeyOf(const cb::tables::GuideQuest_TaskRow* task) {
    if (task == nullptr) return std::nullopt;
    switch (task->ConditionType) {
        case ConditionType::EquipGradeUp: return std::string("Equip.GradeUp");
        case ConditionType::ExpeditionFastForward: return std::string("Expedition.FastForward");
        case ConditionType::GachaCount:
            if (task->ConditionParam.empty()) return std::nullopt;
            return "Gacha.Pull." + task->ConditionParam;
        default: return std::nullopt;
    }
}

int32_t GuideQuestCalc::TrainingRankId(std::string_view advancement, int32_t advancementLevel,
                                       const std::vector<const cb::tables::TrainingAdvanceRow*>* rows) {
    // No rows means there is nothing to search, so this returns 0 without an error line; the line
    // below is kept for a name and level missing from rows that do exist.
    if (rows == nullptr || rows->empty()) return 0;
    for (const auto* row : *rows) {
        if (row != nullptr && row->advancement == advancement && row->advancementLevel == advancementLevel) return row->id;
    }
    cb::log::Error("[GuideQuestCalc] 훈련 승급 '" + std::string(advancement) + " " + std::to_string(advancementLevel) +
                   "' 행이 TrainingAdvance 시트에 없다.");
    return 0;
}

int32_t GuideQuestCalc::TargetOf(const cb::tables::GuideQuest_TaskRow* task, const IGuideQuestTables* tables) {
    if (task == nullptr) return 0;
    // Here TargetValue is an advancement level, not the number to reach. It is turned into a row
    // id because CurrentOf measures the player by TrainingRankId; the comparison in IsCompleted
    // therefore relies on ids rising with rank.
    if (task->ConditionType == ConditionType::TrainingAdvance) {
        return TrainingRankId(task->ConditionParam, task->TargetValue, tables != nullptr ? tables->TrainingAdvances() : nullptr);
    }
    return task->TargetValue;
}

int32_t GuideQuestCalc::ParseParamInt(const cb::tables::GuideQuest_TaskRow* task, std::string_view what) {
    if (task == nullptr) return 0;
    int32_t value = 0;
    if (cb::core::CommonHelper::IntTryParse(task->ConditionParam, value)) return value;
    cb::log::Error("[GuideQuestCalc] '" + task->CodeName.str() + "' " + std::string(what) +
                   "(ConditionParam)이 수치가 아님: '" + task->ConditionParam.str() + "'");
    return 0;
}

int32_t GuideQuestCalc::CurrentOf(const cb::tables::GuideQuest_TaskRow* task, const IGuideQuestProgress* user,
                                  const IGuideQuestTables* tables) {
    if (task == nullptr || user == nullptr) return 0;
    int32_t raw = 0;
    switch (task->ConditionType) {
        case ConditionType::ChapterClear: raw = user->HighestCompletedCampaignOrder(); break;
        case ConditionType::TrainingAdvance: raw = user->TrainingRankId(); break;
        case ConditionType::CardLevelAtLeast: {
            const int32_t level = ParseParamInt(task, "카드 레벨");
            // An unreadable parameter arrives as 0. Asking for cards of at least level 0 could
            // count cards that meet no real requirement, so anything below 1 gives 0 without
            // asking the record.
            raw = level > 0 ? user->CardsAtLeastLevel(level) : 0;
            break;
        }
        case ConditionType::EquipLevelAtLeast: {
            const int32_t level = ParseParamInt(task, "장비 레벨");
            raw = level > 0 ? user->EquipsAtLeastLevel(level) : 0;
            break;
        }
        case ConditionType::EquipGradeUp:
        case ConditionType::GachaCount:
        // These are counted per task, under the task's own CodeName, not under the event key that
        // EventKeyOf builds.
        case ConditionType::ExpeditionFastForward: raw = user->EventCount(task->CodeName); break;
        case ConditionType::LobbyDungeonClear:
            if (task->ConditionParam.empty()) {
                cb::log::Error("[GuideQuestCalc] '" + task->CodeName.str() +
                               "' LobbyDungeonClear에 던전 코드(ConditionParam)가 비었다.");
                break;
            }
            // The code can only be checked when tables are given; without them the record is asked
            // directly. The break on an unknown code leaves raw at 0.
            if (tables != nullptr && !tables->LobbyDungeonExists(task->ConditionParam)) {
                cb::log::Error("[GuideQuestCalc] '" + task->CodeName.str() + "' 던전 코드 '" +
                               task->ConditionParam.str() + "' 없음 — LobbyDungeon 시트 확인.");
                break;
            }
            raw = user->LobbyDungeonClearedFloor(task->ConditionParam);
            break;
        case ConditionType::BuddyLevelAtLeast: raw = user->HighestUnlockedBuddyLevel(); break;
    }
    const int32_t target = TargetOf(task, tables);
    // With target 5, a raw value of 8 becomes 5, so progress never shows above its target and
    // still passes the check in IsCompleted. With target 0 there is nothing to cap against and 8
    // is returned as it is.
    return target >= 1 ? std::min(raw, target) : raw;
}

bool GuideQuestCalc::IsCompleted(const cb::tables::GuideQuest_TaskRow* task, const IGuideQuestProgress* user,
                                 const IGuideQuestTables* tables) {
    const int32_t target = TargetOf(task, tables);
    // The first test keeps an unresolved target from completing a task: a training rank that was
    // not found gives 0, and 0 >= 0 would otherwise be true.
    return target >= 1 && CurrentOf(task, user, tables) >= target;
}

bool GuideQuestCalc::HasClaimable(const IGuideQuestProgress* user, const IGuideQuestTables* tables) {
    if (user == nullptr || tables == nullptr) return false;
    const int32_t step = user->CurrentStep();
    // A step beyond the last one has nothing left to claim. A MaxStep below 1 switches this check
    // off, and the empty task list decides instead.
    if (tables->MaxStep() >= 1 && step > tables->MaxStep()) return false;
    const auto tasks = tables->TasksOf(step);
    if (tasks.empty()) return false;
    bool unclaimed = false;
    for (const auto* task : tasks) {
        if (task == nullptr || user->IsTaskClaimed(task->CodeName)) continue;
        if (IsCompleted(task, user, tables)) return true;
        unclaimed = true;
    }
    // The step reward waits until the tasks are claimed, not merely completed. With one task
    // claimed and another still unfinished the answer is false; with both claimed it depends on
    // whether the step reward was taken.
    if (unclaimed) return false;
    return !user->IsStepRewardClaimed(step);
}

}  // namespace cb::profile
