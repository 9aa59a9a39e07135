#pragma once
// The lobby's bottom tabs, left to right.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace cb::lobby {

enum class RobbyTabType : int32_t { None = 0, Shop = 1, Equip = 2, Main = 3, Training = 4, Dungeon = 5 };

inline constexpr std::array<RobbyTabType, 5> OrderedRobbyTabs{RobbyTabType::Shop, RobbyTabType::Equip, RobbyTabType::Main,
                                                              RobbyTabType::Training, RobbyTabType::Dungeon};

constexpr std::string_view RobbyTabTypeName(RobbyTabType type) {
    switch (type) {
    case RobbyTabType::None: return "None";
    case RobbyTabType::Shop: return "Shop";
    case RobbyTabType::Equip: return "Equip";
    case RobbyTabType::Main: return "Main";
    case RobbyTabType::Training: return "Training";
    case RobbyTabType::Dungeon: return "Dungeon";
    }
    return "None";
}

// The tab's icon in the shipped "Common/LobbyTab" atlas (light ink, for tinting).
inline std::string RobbyTabIconAddress(RobbyTabType type) { return "Common/LobbyTab/" + std::string(RobbyTabTypeName(type)); }

}  // namespace cb::lobby
