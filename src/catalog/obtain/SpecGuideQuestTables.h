#pragma once
// The table lookup as the guide quest rules see it (profile::IGuideQuestTables): advancement
// rows, the tasks of a step, lobby dungeon codes and the last step, from whatever lookup the
// catalog holds at each access. Main thread only.

#include "profile/quest/GuideQuestCalc.h"

namespace cb::catalog {

class SpecGuideQuestTables final : public cb::profile::IGuideQuestTables {
public:
    const std::vector<const ::cb::tables::TrainingAdvanceRow*>* TrainingAdvances() const override;
    std::vector<const ::cb::tables::GuideQuest_TaskRow*> TasksOf(int32_t step) const override;
    bool LobbyDungeonExists(std::string_view code) const override;
    int32_t MaxStep() const override;
};

}  // namespace cb::catalog
