/*
 * Answers guide quest queries by forwarding them to the catalog's current lookup. The lookup is
 * fetched anew on each call and not kept here; without one, the answers are null, an empty list,
 * false or 0.
 */
#include "tables/obtain/SpecGuideQuestTables.h"

#include "tables/lookup/SpecCatalog.h"
#include "tables/lookup/SpecLookup.h"

namespace cb::tables {

const std::vector<const ::cb::tables::TrainingAdvance*>* SpecGuideQuestTables::TrainingAdvances() const {
    SpecLookup* lookup = SpecCatalog::Current();
    // A lookup may exist while its tables do not; both cases end in null, before the list is asked
    // for.
    if (lookup == nullptr || lookup->Tables() == nullptr) return nullptr;
    // The caller gets a bare pointer without ownership and must not delete it.
    return lookup->TrainingAdvances().get();
}

std::vector<const ::cb::tables::GuideQuest_Task*> SpecGuideQuestTables::TasksOf(int32_t step) const {
    SpecLookup* lookup = SpecCatalog::Current();
    return lookup != nullptr ? lookup->GuideQuestTasks(step) : std::vector<const ::cb::tables::GuideQuest_Task*>{};
}

bool SpecGuideQuestTables::LobbyDungeonExists(std::string_view code) const {
    SpecLookup* lookup = SpecCatalog::Current();
    return lookup != nullptr && lookup->LobbyDungeon(code) != nullptr;
}

int32_t SpecGuideQuestTables::MaxStep() const {
    SpecLookup* lookup = SpecCatalog::Current();
    return lookup != nullptr ? lookup->GuideQuestMaxStep() : 0;
}

}  // namespace cb::tables
