/*
 * Turns the JSON text of the music asset into two lists and answers music lookups from them by map
 * key. FromJson fills local lists and builds the config only after the last member has been read,
 * so a refused asset leaves nothing half filled. Lookups scan the lists in authored order, and the
 * texts they find pass through NonEmpty, so callers cannot tell an empty text from a missing key.
 */
#include "domain/dungeon/BgmConfig.h"

#include "domain/dungeon/ConfigAssetJson.h"

namespace cb::domain {

namespace {

using ConfigAssetJson::Json;
using ConfigAssetJson::NonEmpty;

std::string BgmConfigFail(std::string_view what) { return "[BgmConfig] " + std::string(what); }

// Reads one list member of the asset, each element's texts through bind(entry).
template <class EntryT, class Bind>
Result<void> ReadBgmList(const Json& value, const std::string& name, std::vector<EntryT>& out, Bind bind) {
    if (!value.is_array()) return Result<void>::Failure(BgmConfigFail(name + " must be a list"));
    for (size_t i = 0; i < value.size(); ++i) {
        EntryT entry;
        // The element's place goes into the error text: a number as the third lobby entry fails
        // with "[BgmConfig] _lobbyMaps[2] must be an object".
        auto read = bind(value[i], name + "[" + std::to_string(i) + "]", entry);
        if (!read.Ok()) return Result<void>::Failure(BgmConfigFail(read.Error));
        out.push_back(std::move(entry));
    }
    return Result<void>::Success();
}

}  // namespace

// The pointer aims into dungeons_, so it must not outlive this config or an assignment to it. Of
// several entries with the same key, the first one is found.
const BgmConfig::DungeonMapEntry* BgmConfig::FindDungeon(std::string_view mapKey) const {
    if (mapKey.empty()) return nullptr;
    for (const auto& entry : dungeons_) {
        if (entry.MapKey == mapKey) return &entry;
    }
    return nullptr;
}

std::optional<std::string> BgmConfig::GetMapBgm(std::string_view mapKey) const {
    if (mapKey.empty()) return std::nullopt;
    if (const auto* dungeon = FindDungeon(mapKey)) return NonEmpty(dungeon->NonBattle);
    for (const auto& entry : lobby_) {
        // The first match ends the search, so an empty Bgm here hides a later entry with the same
        // key.
        if (entry.MapKey == mapKey) return NonEmpty(entry.Bgm);
    }
    return std::nullopt;
}

std::optional<std::string> BgmConfig::GetMapAmbient(std::string_view mapKey) const {
    const auto* dungeon = FindDungeon(mapKey);
    return dungeon == nullptr ? std::nullopt : NonEmpty(dungeon->Ambient);
}

std::optional<std::string> BgmConfig::GetRoomBgm(std::string_view mapKey, RoomType type) const {
    const auto* dungeon = FindDungeon(mapKey);
    if (dungeon == nullptr) return std::nullopt;
    switch (type) {
        case RoomType::Normal: return NonEmpty(dungeon->Battle);
        case RoomType::Elite: return NonEmpty(dungeon->Elite);
        case RoomType::Boss: return NonEmpty(dungeon->Boss);
        case RoomType::Mystery:
        case RoomType::Rest:
        case RoomType::Shop:
        case RoomType::Treasure: return NonEmpty(dungeon->NonBattle);
        default: return std::nullopt;
    }
}

Result<BgmConfig> BgmConfig::FromJson(std::string_view text) {
    using R = Result<BgmConfig>;
    const auto doc = ConfigAssetJson::ParseObject(text, ADDRESS);
    // ParseObject has already put the "[BgmConfig] " prefix on this error, so it is passed on
    // unchanged.
    if (!doc.Ok()) return R::Failure(doc.Error);
    std::vector<LobbyMapEntry> lobby;
    std::vector<DungeonMapEntry> dungeons;
    // nlohmann::json keeps object keys sorted, so "_dungeonMaps" is read before "_lobbyMaps"
    // whatever their order in the text. The first failure in that order is the one reported.
    for (const auto& [key, value] : doc.Value.items()) {
        Result<void> read;
        if (key == "_lobbyMaps") {
            // The field pointers refer to the entry ReadBgmList holds for this element; they are
            // used up before that entry is moved into the list.
            read = ReadBgmList(value, key, lobby, [](const Json& item, const std::string& where, LobbyMapEntry& e) {
                return ConfigAssetJson::ReadTextMembers(item, where, {{"MapKey", &e.MapKey}, {"Bgm", &e.Bgm}});
            });
        } else if (key == "_dungeonMaps") {
            read = ReadBgmList(value, key, dungeons, [](const Json& item, const std::string& where, DungeonMapEntry& e) {
                return ConfigAssetJson::ReadTextMembers(item, where,
                                                     {{"MapKey", &e.MapKey},
                                                      {"Battle", &e.Battle},
                                                      {"Elite", &e.Elite},
                                                      {"Boss", &e.Boss},
                                                      {"NonBattle", &e.NonBattle},
                                                      {"Ambient", &e.Ambient}});
            });
        } else {
            return R::Failure(BgmConfigFail("unknown member '" + key + "'"));
        }
        if (!read.Ok()) return R::Failure(read.Error);
    }
    return R::Success(BgmConfig(std::move(lobby), std::move(dungeons)));
}

// LoadFile calls back into FromJson; ADDRESS gives its missing-file warning the same tag as the
// parse errors.
BgmConfig BgmConfig::Load(const std::filesystem::path& file) { return ConfigAssetJson::LoadFile<BgmConfig>(file, ADDRESS); }

}  // namespace cb::domain
