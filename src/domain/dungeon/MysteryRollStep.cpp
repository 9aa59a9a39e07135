/*
 * Collects the map's mystery rooms, puts them in a fixed order and rolls them one after another
 * through a MysteryRoomOdds that works directly on the caller's odds state. Each roll changes the
 * odds the next one sees, so room order affects the results as much as the random stream does.
 */
#include "domain/dungeon/MysteryRollStep.h"

#include <span>
#include <vector>

#include "domain/dungeon/MysteryRoomOdds.h"
#include "domain/dungeon/StableSmallSort.h"

namespace cb::domain {

void MysteryRollStep::Execute(DungeonMap* map) {
    if (map == nullptr) return;
    MysteryRoomOdds odds(&state_, &config_);
    // Done before the check for an empty room list, so the caller's odds return to the base even
    // on a map without mystery rooms.
    if (firstCampaign_) odds.ResetToBase();
    std::vector<MapNode*> rooms;
    rooms.reserve(map->Nodes().size());  // once, not grown room by room
    for (const auto& n : map->Nodes()) {
        if (n->RoomType() == MapRoomType::Mystery) rooms.push_back(n.get());
    }
    if (rooms.empty()) return;
    StableSmallSort(std::span<MapNode*>(rooms), [](const MapNode* a, const MapNode* b) {
        return a->GridY() != b->GridY() ? a->GridY() < b->GridY() : a->GridX() < b->GridX();
    });
    static const std::vector<MapRoomType> kStayEvent{MapRoomType::Monster, MapRoomType::Elite, MapRoomType::Treasure,
                                                     MapRoomType::Shop};
    static const std::vector<MapRoomType> kBecomeMonster{MapRoomType::Elite, MapRoomType::Treasure, MapRoomType::Shop,
                                                         MapRoomType::Mystery};
    const bool scripted = firstCampaign_ && chapter_ == 0 && config_.EnableFirstRunFtue();
    // When scripted, rolls 0 and 1 can only stay Mystery and roll 2 can only become Monster. The
    // odds still grow meanwhile: a monster base of 0.1 stands at 0.3 by the third roll. If the
    // monster odds are 0 there, no share is left and the room stays Mystery.
    for (size_t i = 0; i < rooms.size(); ++i) {
        const std::vector<MapRoomType>* blacklist = nullptr;
        if (scripted && i < 2) blacklist = &kStayEvent;
        if (scripted && i == 2) blacklist = &kBecomeMonster;
        rooms[i]->SetResolvedType(odds.Roll(random_, blacklist));
    }
}

}  // namespace cb::domain
