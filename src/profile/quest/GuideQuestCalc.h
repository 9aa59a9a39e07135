#pragma once
// Rules of the guide quest over its task rows. So far: the event-bus key that advances a task.

#include <optional>
#include <string>

#include "tables/schema/SheetRecords.h"

namespace cb::profile {

class GuideQuestCalc {
public:
    // "Equip.GradeUp" for EquipGradeUp, "Expedition.FastForward" for ExpeditionFastForward,
    // "Gacha.Pull." + ConditionParam for GachaCount with a non-empty parameter; none for any
    // other task (and for no task).
    static std::optional<std::string> EventKeyOf(const cb::tables::GuideQuest_TaskRow* task);
};

}  // namespace cb::profile
