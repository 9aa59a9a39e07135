#pragma once
// The mission, guide quest, attendance and equipment growth rows by the keys their rules use:
// daily missions by event key, milestones sorted by threshold, guide quest tasks by step, code
// and event key, attendance by day, equipment grade-ups by starting grade and equipment levels.
// Rebuilt by every Build; a later row with the same key replaces an earlier one. Unknown keys
// give none or an empty list silently. Rows and lists stay valid until the next Build.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tables/schema/SpecData.h"
#include "tables/schema/SpecTables.h"

namespace cb::catalog {

class SpecProgressIndex {
public:
    template <class Row>
    using RowList = std::vector<const Row*>;

    SpecProgressIndex();
    ~SpecProgressIndex();
    SpecProgressIndex(const SpecProgressIndex&) = delete;
    SpecProgressIndex& operator=(const SpecProgressIndex&) = delete;

    void Build(std::shared_ptr<const tables::SpecTables> tables);

    const ::cb::tables::Equip_GradeUpRow* EquipGradeUp(tables::Grade fromGrade, int32_t fromGradeLevel) const;
    const ::cb::tables::EquipLevelRow* EquipLevel(int32_t level) const;
    int32_t EquipMaxLevel() const { return equipMaxLevel_; }

    const RowList<::cb::tables::DailyMissionRow>& DailyMissionsByEventKey(std::string_view eventKey) const;
    // Ascending RequiredScore / RequiredCount; equal thresholds keep table order.
    const RowList<::cb::tables::DailyMission_MilestoneRow>& AllDailyMilestones() const { return dailyMilestonesSorted_; }
    const RowList<::cb::tables::Card_Special_EncyRow>& AllSpecialEncyMilestones() const {
        return specialEncyMilestonesSorted_;
    }

    const ::cb::tables::GuideQuestRow* GuideQuest(int32_t step) const;
    const RowList<::cb::tables::GuideQuest_TaskRow>& GuideQuestTasks(int32_t step) const;
    const ::cb::tables::GuideQuest_TaskRow* GuideQuestTask(std::string_view codeName) const;
    const RowList<::cb::tables::GuideQuest_TaskRow>& GuideQuestTasksByEventKey(std::string_view eventKey) const;
    int32_t GuideQuestMaxStep() const { return guideQuestMaxStep_; }

    const ::cb::tables::AttendanceRow* Attendance(int32_t day) const;

private:
    template <class V>
    using TextMap = std::unordered_map<std::string, V, tables::SpecKeyHash, tables::SpecKeyEqual>;
    template <class V>
    using IntMap = std::unordered_map<int32_t, V, tables::SpecKeyHash>;

    static int64_t GradeKey(tables::Grade grade, int32_t level) {
        return (static_cast<int64_t>(static_cast<int32_t>(grade)) << 32) | static_cast<uint32_t>(level);
    }
    struct Int64Hash {
        size_t operator()(int64_t v) const {
            return tables::SpecKeyHash{}(static_cast<uint32_t>(v)) ^ (tables::SpecKeyHash{}(static_cast<uint32_t>(v >> 32)) * 31u);
        }
    };

    std::shared_ptr<const tables::SpecTables> tables_;
    std::unordered_map<int64_t, const ::cb::tables::Equip_GradeUpRow*, Int64Hash> equipGradeUps_;
    IntMap<const ::cb::tables::EquipLevelRow*> equipLevels_;
    int32_t equipMaxLevel_ = 0;
    TextMap<RowList<::cb::tables::DailyMissionRow>> dailyMissionsByEventKey_;
    RowList<::cb::tables::DailyMission_MilestoneRow> dailyMilestonesSorted_;
    RowList<::cb::tables::Card_Special_EncyRow> specialEncyMilestonesSorted_;
    IntMap<const ::cb::tables::GuideQuestRow*> guideQuests_;
    IntMap<RowList<::cb::tables::GuideQuest_TaskRow>> guideQuestTasksByStep_;
    TextMap<const ::cb::tables::GuideQuest_TaskRow*> guideQuestTasks_;
    TextMap<RowList<::cb::tables::GuideQuest_TaskRow>> guideQuestTasksByEventKey_;
    int32_t guideQuestMaxStep_ = 0;
    IntMap<const ::cb::tables::AttendanceRow*> attendances_;
};

}  // namespace cb::catalog
