#pragma once
// The room type of scripted map rows (the rows converted from authored map graphs and built
// from scripted scenarios). It names the same kinds as the map model's MapRoomType in another
// order, and its numbers are what scripted rows carry: Boss is 3 here, 6 in the map model.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace cb::domain {

enum class SpecMapRoomType : int32_t {
    Start = 0,
    Monster = 1,
    Elite = 2,
    Boss = 3,
    Rest = 4,
    Shop = 5,
    Treasure = 6,
    Mystery = 7,
};

inline constexpr std::array<std::string_view, 8> SpecMapRoomTypeNames{"Start", "Monster", "Elite",    "Boss",
                                                                  "Rest",  "Shop",    "Treasure", "Mystery"};

// The member name, or the empty text for a value that is no member.
constexpr std::string_view ToString(SpecMapRoomType type) {
    const auto v = static_cast<int32_t>(type);
    return v >= 0 && v < static_cast<int32_t>(SpecMapRoomTypeNames.size()) ? SpecMapRoomTypeNames[static_cast<size_t>(v)]
                                                                       : std::string_view{};
}

// The member of that exact (case-sensitive) name.
constexpr std::optional<SpecMapRoomType> SpecMapRoomTypeFromName(std::string_view name) {
    for (size_t i = 0; i < SpecMapRoomTypeNames.size(); ++i) {
        if (SpecMapRoomTypeNames[i] == name) return static_cast<SpecMapRoomType>(i);
    }
    return std::nullopt;
}

}  // namespace cb::domain
