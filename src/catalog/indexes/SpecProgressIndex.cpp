/*
 * Groups the progress tables by the keys their rules look up, so that queries become single map
 * lookups or return a list prepared in advance. Build empties every index, then refills them from
 * the new tables in one pass per table. The indexes store row pointers, which is why tables_
 * shares ownership of the tables. Single-row lookups answer an unknown key with null, and list
 * lookups with a shared empty list.
 */
#include "catalog/indexes/SpecProgressIndex.h"

#include <algorithm>

#include "profile/quest/GuideQuestCalc.h"

namespace cb::catalog {

SpecProgressIndex::SpecProgressIndex() = default;
SpecProgressIndex::~SpecProgressIndex() = default;

namespace {

// Gives the list lookups something to refer to on a miss. The static lives until the program ends,
// one per row type, so the returned reference never dangles.
template <class Row>
const std::vector<const Row*>& EmptyRows() {
    static const std::vector<const Row*> empty;
    return empty;
}

}  // namespace

// The old tables stay alive in previous until the indexes are cleared. Without new tables the
// method stops there, leaving empty indexes and both maxima at 0.
void SpecProgressIndex::Build(std::shared_ptr<const tables::SpecTables> tables) {
    std::shared_ptr<const tables::SpecTables> previous = std::move(tables_);
    tables_ = std::move(tables);

    equipGradeUps_.clear();
    equipLevels_.clear();
    equipMaxLevel_ = 0;
    dailyMissionsByEventKey_.clear();
    dailyMilestonesSorted_.clear();
    specialEncyMilestonesSorted_.clear();
    guideQuests_.clear();
    guideQuestTasksByStep_.clear();
    guideQuestTasks_.clear();
    guideQuestTasksByEventKey_.clear();
    guideQuestMaxStep_ = 0;
    attendances_.clear();
    if (!tables_) return;

    for (const auto& row : tables_->Equip_GradeUp.All()) {
        // GradeKey puts the grade in the upper 32 bits and the level in the lower: grade value 2
        // with level 3 gives 2 * 4294967296 + 3 = 8589934595. EquipGradeUp must build its key the
        // same way.
        equipGradeUps_.insert_or_assign(GradeKey(row.FromGrade, row.FromGradeLevel), &row);
    }
    for (const auto& row : tables_->EquipLevel.All()) {
        equipLevels_.insert_or_assign(row.Level, &row);
        // Holds the highest level, not the row count: levels 1, 2, 5 give 5, although
        // EquipLevel(3) then finds nothing.
        equipMaxLevel_ = std::max(equipMaxLevel_, row.Level);
    }
    for (const auto& row : tables_->DailyMission.All()) {
        if (row.EventKey.empty()) continue;
        dailyMissionsByEventKey_[row.EventKey].push_back(&row);
    }
    for (const auto& row : tables_->DailyMission_Milestone.All()) dailyMilestonesSorted_.push_back(&row);
    // Scores 50, 20, 50 become 20, 50, 50, with the two equal rows still in table order.
    std::stable_sort(dailyMilestonesSorted_.begin(), dailyMilestonesSorted_.end(),
                     [](const auto* a, const auto* b) { return a->RequiredScore < b->RequiredScore; });
    for (const auto& row : tables_->Card_Special_Ency.All()) specialEncyMilestonesSorted_.push_back(&row);
    std::stable_sort(specialEncyMilestonesSorted_.begin(), specialEncyMilestonesSorted_.end(),
                     [](const auto* a, const auto* b) { return a->RequiredCount < b->RequiredCount; });

    for (const auto& row : tables_->GuideQuest.All()) {
        guideQuests_.insert_or_assign(row.Step, &row);
        // Only quest rows raise the maximum. A task whose step has no quest row is still listed
        // under that step but doesn't count here.
        guideQuestMaxStep_ = std::max(guideQuestMaxStep_, row.Step);
    }
    for (const auto& task : tables_->GuideQuest_Task.All()) {
        if (task.CodeName.empty()) continue;
        // With a repeated code the map keeps the later task, but the step and event lists below
        // receive both.
        guideQuestTasks_.insert_or_assign(task.CodeName, &task);
        guideQuestTasksByStep_[task.Step].push_back(&task);
        const auto key = cb::profile::GuideQuestCalc::EventKeyOf(&task);
        // A task without an event key can still be found by code and by step.
        if (key && !key->empty()) guideQuestTasksByEventKey_[*key].push_back(&task);
    }
    for (const auto& row : tables_->Attendance.All()) attendances_.insert_or_assign(row.Day, &row);
    previous.reset();
}

const ::cb::tables::Equip_GradeUpRow* SpecProgressIndex::EquipGradeUp(tables::Grade fromGrade, int32_t fromGradeLevel) const {
    const auto it = equipGradeUps_.find(GradeKey(fromGrade, fromGradeLevel));
    return it == equipGradeUps_.end() ? nullptr : it->second;
}

const ::cb::tables::EquipLevelRow* SpecProgressIndex::EquipLevel(int32_t level) const {
    const auto it = equipLevels_.find(level);
    return it == equipLevels_.end() ? nullptr : it->second;
}

const SpecProgressIndex::RowList<::cb::tables::DailyMissionRow>& SpecProgressIndex::DailyMissionsByEventKey(
    std::string_view eventKey) const {
    if (eventKey.empty()) return EmptyRows<::cb::tables::DailyMissionRow>();
    const auto it = dailyMissionsByEventKey_.find(eventKey);
    // Both branches are const lvalues of the same type, so the result refers to the stored list
    // and no temporary copy is made.
    return it == dailyMissionsByEventKey_.end() ? EmptyRows<::cb::tables::DailyMissionRow>() : it->second;
}

const ::cb::tables::GuideQuestRow* SpecProgressIndex::GuideQuest(int32_t step) const {
    const auto it = guideQuests_.find(step);
    return it == guideQuests_.end() ? nullptr : it->second;
}

const SpecProgressIndex::RowList<::cb::tables::GuideQuest_TaskRow>& SpecProgressIndex::GuideQuestTasks(
    int32_t step) const {
    // Uses find because operator[] would insert an empty list for an unknown step, and isn't
    // available in a const method.
    const auto it = guideQuestTasksByStep_.find(step);
    return it == guideQuestTasksByStep_.end() ? EmptyRows<::cb::tables::GuideQuest_TaskRow>() : it->second;
}

const ::cb::tables::GuideQuest_TaskRow* SpecProgressIndex::GuideQuestTask(std::string_view codeName) const {
    if (codeName.empty()) return nullptr;
    const auto it = guideQuestTasks_.find(codeName);
    return it == guideQuestTasks_.end() ? nullptr : it->second;
}

const SpecProgressIndex::RowList<::cb::tables::GuideQuest_TaskRow>& SpecProgressIndex::GuideQuestTasksByEventKey(
    std::string_view eventKey) const {
    if (eventKey.empty()) return EmptyRows<::cb::tables::GuideQuest_TaskRow>();
    const auto it = guideQuestTasksByEventKey_.find(eventKey);
    return it == guideQuestTasksByEventKey_.end() ? EmptyRows<::cb::tables::GuideQuest_TaskRow>() : it->second;
}

const ::cb::tables::AttendanceRow* SpecProgressIndex::Attendance(int32_t day) const {
    const auto it = attendances_.find(day);
    return it == attendances_.end() ? nullptr : it->second;
}

}  // namespace cb::catalog
