#pragma once
// The map screen's node icons: the configuration asset "RoomIconConfig"
// (content/config/RoomIconConfig.json, shipped beside the tables) gives each legacy room type
// three sprites, one per path state.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/EnumTraits.h"
#include "domain/dungeon/RoomType.h"
#include "platform/base/Result.h"

namespace cb::domain {

enum class PathIconState : int32_t { Passed = 0, Current = 1, Upcoming = 2, Highlighted = 3 };

inline constexpr cb::core::EnumEntry<PathIconState> PathIconStateEntries[] = {
    {PathIconState::Passed, "Passed"},
    {PathIconState::Current, "Current"},
    {PathIconState::Upcoming, "Upcoming"},
    {PathIconState::Highlighted, "Highlighted"}};
constexpr std::span<const cb::core::EnumEntry<PathIconState>> EnumEntries(PathIconState) { return PathIconStateEntries; }

// Three sprite addresses; an empty text is no sprite.
struct RoomIconSet {
    std::string Dim;
    std::string Dark;
    std::string Bright;

    RoomIconSet() = default;
    RoomIconSet(std::string dim, std::string dark, std::string bright)
        : Dim(std::move(dim)), Dark(std::move(dark)), Bright(std::move(bright)) {}

    // Dark for Passed; Bright for Current and Highlighted; Dim for Upcoming and any other value.
    // None when that sprite is empty.
    std::optional<std::string> GetByState(PathIconState state) const;

    friend bool operator==(const RoomIconSet&, const RoomIconSet&) = default;
};

class RoomIconConfig {
public:
    struct Entry {
        RoomType Type = RoomType::Start;
        RoomIconSet Icons;
    };

    static constexpr std::string_view ADDRESS = "RoomIconConfig";

    RoomIconConfig() = default;
    explicit RoomIconConfig(std::vector<Entry> entries) : entries_(std::move(entries)) {}

    // The icon set of the first entry with that room type, or none.
    const RoomIconSet* GetIcons(RoomType type) const;
    const std::vector<Entry>& Entries() const { return entries_; }

    // Reads the asset: a JSON object with "_entries", a list of objects {"RoomType": member name
    // (letter case ignored) or number, "Icons": {"Dim", "Dark", "Bright": texts}}. Absent members
    // are empty. Malformed JSON, a member of the wrong type, an unknown member or a room type
    // outside the enumeration refuse the whole asset with a "[RoomIconConfig] ..." error.
    static Result<RoomIconConfig> FromJson(std::string_view text);
    // The asset of that file; a missing or refused file gives an empty config (every node then
    // shows the screen's fallback icon) with the reason logged.
    static RoomIconConfig Load(const std::filesystem::path& file);

private:
    std::vector<Entry> entries_;
};

// The icon a map node shows: none for a Start node, or when the config, the room type's set or
// the state's sprite is missing (the screen then draws its start-node icon).
std::optional<std::string> MapNodeIcon(const RoomIconConfig* config, const MapNode* node, PathIconState state);

}  // namespace cb::domain
