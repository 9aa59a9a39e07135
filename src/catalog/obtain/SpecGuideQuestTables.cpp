/*
 * Feeds the guide quest rules from the catalog's current lookup, fetched anew on each call, with
 * null, an empty list, false or 0 as the answer while there is none.
 */
#include "catalog/obtain/SpecGuideQuestTables.h"

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"

namespace cb::catalog {

const std::vector<const ::cb::tables::TrainingAdvanceRow*>* SpecGuideQuestTables::TrainingAdvances() const {
    SpecLookup* lookup = SpecCatalog::Current();
    if (lookup == nullptr || lookup->Tables() == nullptr) return nullptr;
    // Hands out a borrowed pointer: the list stays owned by the lookup's shared pointer, so use it
    // at once and do not store it.
    return lookup->TrainingAdvances().get();
}

std::vector<const ::cb::tables::GuideQuest_TaskRow*> SpecGuideQuestTables::TasksOf(int32_t step) const {
    SpecLookup* lookup = SpecCatalog::Current();
    return lookup != nullptr ? lookup->GuideQuestTasks(step) : std::vector<const ::cb::tables::GuideQuest_TaskRow*>{};
}

bool SpecGuideQuestTables::LobbyDungeonExists(std::string_view code) const {
    SpecLookup* lookup = SpecCatalog::Current();
    return lookup != nullptr && lookup->LobbyDungeon(code) != nullptr;
}

int32_t SpecGuideQuestTables::MaxStep() const {
    SpecLookup* lookup = SpecCatalog::Current();
    return lookup != nullptr ? lookup->GuideQuestMaxStep() : 0;
}

}  // namespace cb::catalog
