#pragma once
// Rules of the guide quest over its task rows: the event-bus key that advances a task, its
// target, the player's current value (from the progress port the player records answer), the
// completion flag and whether anything can be claimed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/schema/SheetRecords.h"

namespace cb::profile {

// The player's progress as the guide quest measures it; the campaign, training, card,
// equipment, lobby dungeon, buddy and guide quest records answer it.
class IGuideQuestProgress {
public:
    virtual ~IGuideQuestProgress() = default;
    virtual int32_t HighestCompletedCampaignOrder() const = 0;
    virtual int32_t TrainingRankId() const = 0;
    virtual int32_t CardsAtLeastLevel(int32_t level) const = 0;
    virtual int32_t EquipsAtLeastLevel(int32_t level) const = 0;
    // The event counter of a delta task.
    virtual int32_t EventCount(std::string_view taskCode) const = 0;
    virtual int32_t LobbyDungeonClearedFloor(std::string_view dungeonCode) const = 0;
    virtual int32_t HighestUnlockedBuddyLevel() const = 0;
    // Guide quest record: the current step and what was claimed.
    virtual int32_t CurrentStep() const = 0;
    virtual bool IsTaskClaimed(std::string_view taskCode) const = 0;
    virtual bool IsStepRewardClaimed(int32_t step) const = 0;
};

// What the guide quest reads of the game tables; the table lookup answers it
// (catalog/obtain, SpecGuideQuestTables).
class IGuideQuestTables {
public:
    virtual ~IGuideQuestTables() = default;
    // The advancement rows, or null without tables.
    virtual const std::vector<const cb::tables::TrainingAdvanceRow*>* TrainingAdvances() const = 0;
    virtual std::vector<const cb::tables::GuideQuest_TaskRow*> TasksOf(int32_t step) const = 0;
    virtual bool LobbyDungeonExists(std::string_view code) const = 0;
    virtual int32_t MaxStep() const = 0;
};

class GuideQuestCalc {
public:
    // True for EquipGradeUp, GachaCount and ExpeditionFastForward (counted by events).
    static bool IsDelta(cb::tables::ConditionType type);
    // "Equip.GradeUp" for EquipGradeUp, "Expedition.FastForward" for ExpeditionFastForward,
    // "Gacha.Pull." + ConditionParam for GachaCount with a non-empty parameter; none for any
    // other task (and for no task).
    static std::optional<std::string> EventKeyOf(const cb::tables::GuideQuest_TaskRow* task);
    // The training rank id named by (ConditionParam, TargetValue) for TrainingAdvance, else
    // TargetValue; 0 without a task.
    static int32_t TargetOf(const cb::tables::GuideQuest_TaskRow* task, const IGuideQuestTables* tables);
    // The id of the first advancement row of that name and level; 0 (with an error line when
    // rows exist) when none matches.
    static int32_t TrainingRankId(std::string_view advancement, int32_t advancementLevel,
                                  const std::vector<const cb::tables::TrainingAdvanceRow*>* rows);
    // The measured value, capped at the target when the target is at least 1.
    static int32_t CurrentOf(const cb::tables::GuideQuest_TaskRow* task, const IGuideQuestProgress* user,
                             const IGuideQuestTables* tables);
    static bool IsCompleted(const cb::tables::GuideQuest_TaskRow* task, const IGuideQuestProgress* user,
                            const IGuideQuestTables* tables);
    static bool HasClaimable(const IGuideQuestProgress* user, const IGuideQuestTables* tables);
    // ConditionParam as an integer; 0 with an error line naming the task when it is not one.
    static int32_t ParseParamInt(const cb::tables::GuideQuest_TaskRow* task, std::string_view what);
};

}  // namespace cb::profile
