#pragma once
// Map and room music: the configuration asset "BgmConfig" (content/config/BgmConfig.json,
// shipped beside the tables) names the music of lobby maps and the music and ambient sound of
// dungeon maps by room type. Every answer that would be an empty text is none; keys are compared
// exactly and an empty key finds nothing.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/dungeon/RoomType.h"
#include "platform/base/Result.h"

namespace cb::domain {

class BgmConfig {
public:
    struct LobbyMapEntry {
        std::string MapKey;
        std::string Bgm;
    };
    struct DungeonMapEntry {
        std::string MapKey;
        std::string Battle;
        std::string Elite;
        std::string Boss;
        std::string NonBattle;
        std::string Ambient;
    };

    static constexpr std::string_view ADDRESS = "BgmConfig";

    BgmConfig() = default;
    BgmConfig(std::vector<LobbyMapEntry> lobby, std::vector<DungeonMapEntry> dungeons)
        : lobby_(std::move(lobby)), dungeons_(std::move(dungeons)) {}

    bool HasDungeon(std::string_view mapKey) const { return FindDungeon(mapKey) != nullptr; }
    // A dungeon entry's NonBattle (even when that is empty); otherwise the first lobby entry's Bgm.
    std::optional<std::string> GetMapBgm(std::string_view mapKey) const;
    std::optional<std::string> GetMapAmbient(std::string_view mapKey) const;
    // Battle for Normal, Elite, Boss, NonBattle for Mystery, Rest, Shop and Treasure; none for
    // Start, any other value or a key without a dungeon entry.
    std::optional<std::string> GetRoomBgm(std::string_view mapKey, RoomType type) const;

    const std::vector<LobbyMapEntry>& LobbyMaps() const { return lobby_; }
    const std::vector<DungeonMapEntry>& DungeonMaps() const { return dungeons_; }

    // Reads the asset: a JSON object with "_lobbyMaps" (objects with "MapKey", "Bgm") and
    // "_dungeonMaps" (objects with "MapKey", "Battle", "Elite", "Boss", "NonBattle", "Ambient"),
    // all texts; absent members are empty. Malformed JSON, a member of the wrong type or an
    // unknown member refuse the whole asset with a "[BgmConfig] ..." error.
    static Result<BgmConfig> FromJson(std::string_view text);
    // The asset of that file; a missing or refused file gives an empty config with the reason
    // logged.
    static BgmConfig Load(const std::filesystem::path& file);

private:
    const DungeonMapEntry* FindDungeon(std::string_view mapKey) const;

    std::vector<LobbyMapEntry> lobby_;
    std::vector<DungeonMapEntry> dungeons_;
};

}  // namespace cb::domain
