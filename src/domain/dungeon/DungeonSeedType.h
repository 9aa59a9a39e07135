#pragma once
// The kinds of the run's seeded random streams (DungeonRandom keeps one stream per kind).

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace cb::domain {

enum class DungeonSeedType : int32_t {
    Tree = 0,
    Enemy = 1,
    Mystery = 2,
    CardPool = 3,
    RelicPool = 4,
    Booty = 5,
    Berserk = 6,
    Equip = 7,
};

inline constexpr std::array<std::string_view, 8> DungeonSeedTypeNames{
    "Tree", "Enemy", "Mystery", "CardPool", "RelicPool", "Booty", "Berserk", "Equip"};

constexpr std::string_view ToString(DungeonSeedType type) {
    const auto v = static_cast<int32_t>(type);
    return v >= 0 && v < static_cast<int32_t>(DungeonSeedTypeNames.size()) ? DungeonSeedTypeNames[static_cast<size_t>(v)]
                                                                           : std::string_view{};
}

constexpr std::optional<DungeonSeedType> DungeonSeedTypeFromName(std::string_view name) {
    for (size_t i = 0; i < DungeonSeedTypeNames.size(); ++i) {
        if (DungeonSeedTypeNames[i] == name) return static_cast<DungeonSeedType>(i);
    }
    return std::nullopt;
}

}  // namespace cb::domain
