/*
 * Works out whether a map list holds a shop and whether a mystery event can lead to a gold change.
 * The second answer goes from event to event along follow-up rooms, using Find to turn each code
 * into a graph. Nothing is cached, so each call scans the database afresh.
 */
#include "domain/graph/mystery/DungeonGold.h"

#include <algorithm>
#include <unordered_set>

#include "domain/dungeon/DeterministicMapRow.h"
#include "domain/graph/mystery/MysteryGraphDatabase.h"
#include "domain/graph/mystery/MysteryRunEffects.h"

namespace cb::domain {

bool DungeonGold::HasShop(const std::vector<DeterministicMapRow>* rows) {
    if (rows == nullptr) return false;
    return std::any_of(rows->begin(), rows->end(),
                       [](const DeterministicMapRow& row) { return row.RoomType == SpecMapRoomType::Shop; });
}

const MysteryGraph* DungeonGold::Find(const MysteryGraphDatabase* database, std::string_view code) {
    if (database == nullptr) return nullptr;
    for (const auto& graph : database->Graphs()) {
        if (graph != nullptr && graph->Name == code) return graph.get();
    }
    return nullptr;
}

bool DungeonGold::TouchesGold(const MysteryGraphDatabase* database, std::string_view code) {
    if (database == nullptr || code.empty()) return false;
    // Every event reachable through follow-ups is looked at once; a work list instead of
    // recursion keeps a long authored chain of follow-ups off the call stack.
    std::unordered_set<std::string> visited{std::string(code)};
    std::vector<std::string> pending{std::string(code)};
    while (!pending.empty()) {
        const std::string current = std::move(pending.back());
        pending.pop_back();
        const MysteryGraph* graph = Find(database, current);
        // A code that names no graph is passed over, since other pending events may still touch
        // gold.
        if (graph == nullptr) continue;
        // Looks at the whole node list, not only at nodes the start leads to.
        for (const auto& node : graph->Nodes) {
            if (const auto* gain = dynamic_cast<const MREffCurrencyNode*>(node.get())) {
                if (gain->CurrencyCode == Code) return true;
            } else if (const auto* cost = dynamic_cast<const MREffCurrencyCostNode*>(node.get())) {
                if (cost->CurrencyCode == Code) return true;
            } else if (const auto* followUp = dynamic_cast<const MREffSetMysteryRoomNode*>(node.get())) {
                // insert tells whether the code is new. If A sets B and B sets A, A is already in
                // the set, so the list runs empty and the loop ends.
                if (!followUp->FollowUpRoom.empty() && visited.insert(followUp->FollowUpRoom).second)
                    pending.push_back(followUp->FollowUpRoom);
            }
        }
    }
    return false;
}

}  // namespace cb::domain
