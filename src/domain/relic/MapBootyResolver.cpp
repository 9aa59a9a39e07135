/*
 * Narrows a list of rewards to those allowed in a room, working out the room type from the node
 * when one is given. The results share ownership with the input, so no reward is copied.
 */
#include "domain/relic/MapBootyResolver.h"

#include "domain/dungeon/MapNode.h"
#include "domain/dungeon/RoomType.h"
#include "domain/relic/Booty.h"

namespace cb::domain {

std::vector<MapBootyResolver::BootyPtr> MapBootyResolver::Filter(std::span<const BootyPtr> all, const MapNode* node) {
    if (node == nullptr) return {};
    return Filter(all, GetEffectiveRoomType(*node));
}

std::vector<MapBootyResolver::BootyPtr> MapBootyResolver::Filter(std::span<const BootyPtr> all, MapRoomType roomType) {
    std::vector<BootyPtr> allowed;
    // Null entries are skipped; a reward listed twice stays listed twice.
    for (const BootyPtr& booty : all)
        if (booty && booty->IsAllowedAt(roomType)) allowed.push_back(booty);
    return allowed;
}

MapRoomType MapBootyResolver::GetEffectiveRoomType(const MapNode& node) { return MapRoomTypeMapper::ToEffectiveMapRoomType(&node); }

}  // namespace cb::domain
