#pragma once
// A chapter definition: how a chapter's map is made and what the chapter shows. Built from an
// authored map graph by DungeonMapGraphConverter or from a scripted scenario; shared and
// read-only afterwards.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cb::domain {

class StartEventBehavior;

enum class MapCreateType : int32_t { RandomSeed = 0, Deterministic = 1 };

inline constexpr std::array<std::string_view, 2> MapCreateTypeNames{"RandomSeed", "Deterministic"};

struct DungeonData {
    // Both final multipliers of a berserk node are multiplied by this.
    static constexpr float BerserkMultiplier = 1.5f;

    int32_t Id = 0;  // 0 for dungeons built from graphs
    std::string CodeName;
    std::string DisplayNameKey;  // "" when unset
    cb::domain::MapCreateType MapCreateType = cb::domain::MapCreateType::RandomSeed;
    std::string DeterministicId;  // scenario id of the chapter's map rows
    std::string MapAddressableKey;
    bool ForceNextSelect = false;
    bool MultiEnemyRules = false;
    std::vector<std::string> BehaviorInfoCodes;
    // Run in order when a run starts in this dungeon or a campaign advances into it; shared
    // with the settings of the graph the definition was made from.
    std::vector<std::shared_ptr<StartEventBehavior>> StartEvents;

    // The text of DisplayNameKey in the current language, looked up on every call (so it
    // follows a language change); "" for an empty key.
    std::string DisplayName() const;
};

}  // namespace cb::domain
