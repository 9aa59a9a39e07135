#pragma once
// The legacy room type that battle set-up, rewards and screens use, and its conversion from the
// map model's room types.

#include <cstdint>
#include <span>

#include "core/common/EnumTraits.h"

#include "domain/dungeon/MapNode.h"
#include "domain/dungeon/MapRoomType.h"

namespace cb::domain {

enum class RoomType : int32_t {
    Start = 0,
    Normal = 1,
    Elite = 2,
    Boss = 3,
    Mystery = 4,
    Rest = 5,
    Shop = 6,
    Treasure = 7,
};

inline constexpr cb::core::EnumEntry<RoomType> RoomTypeEntries[] = {
    {RoomType::Start, "Start"}, {RoomType::Normal, "Normal"},   {RoomType::Elite, "Elite"},
    {RoomType::Boss, "Boss"},   {RoomType::Mystery, "Mystery"}, {RoomType::Rest, "Rest"},
    {RoomType::Shop, "Shop"},   {RoomType::Treasure, "Treasure"}};
constexpr std::span<const cb::core::EnumEntry<RoomType>> EnumEntries(RoomType) { return RoomTypeEntries; }

namespace MapRoomTypeMapper {

// A Mystery node's resolved type when it has one, else the node's own type; Monster for none.
inline MapRoomType ToEffectiveMapRoomType(const MapNode* node) {
    if (node == nullptr) return MapRoomType::Monster;
    if (node->RoomType() == MapRoomType::Mystery && node->ResolvedType()) return *node->ResolvedType();
    return node->RoomType();
}

// Monster, Start and any value that is no member convert to Normal.
constexpr RoomType ToLegacy(MapRoomType type) {
    switch (type) {
        case MapRoomType::Elite: return RoomType::Elite;
        case MapRoomType::Rest: return RoomType::Rest;
        case MapRoomType::Shop: return RoomType::Shop;
        case MapRoomType::Treasure: return RoomType::Treasure;
        case MapRoomType::Mystery: return RoomType::Mystery;
        case MapRoomType::Boss: return RoomType::Boss;
        default: return RoomType::Normal;
    }
}

inline RoomType ToLegacy(const MapNode* node) {
    return node == nullptr ? RoomType::Normal : ToLegacy(ToEffectiveMapRoomType(node));
}

}  // namespace MapRoomTypeMapper

}  // namespace cb::domain
