#pragma once
// The room type of the chapter map model. The game tables carry an enumeration of the same
// name in another order for scripted map rows; this is the map's own, used by everything that
// works on a map (room rewards name their allowed rooms by these member names).

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace cb::domain {

enum class MapRoomType : int32_t {
    Monster = 0,
    Elite = 1,
    Rest = 2,
    Shop = 3,
    Treasure = 4,
    Mystery = 5,
    Boss = 6,
    Start = 7,
};

inline constexpr std::array<std::string_view, 8> MapRoomTypeNames{
    "Monster", "Elite", "Rest", "Shop", "Treasure", "Mystery", "Boss", "Start"};

// The member name, or the empty text for a value that is no member.
constexpr std::string_view ToString(MapRoomType type) {
    const auto v = static_cast<int32_t>(type);
    return v >= 0 && v < static_cast<int32_t>(MapRoomTypeNames.size()) ? MapRoomTypeNames[static_cast<size_t>(v)]
                                                                       : std::string_view{};
}

// The member of that exact (case-sensitive) name.
constexpr std::optional<MapRoomType> MapRoomTypeFromName(std::string_view name) {
    for (size_t i = 0; i < MapRoomTypeNames.size(); ++i) {
        if (MapRoomTypeNames[i] == name) return static_cast<MapRoomType>(i);
    }
    return std::nullopt;
}

}  // namespace cb::domain
