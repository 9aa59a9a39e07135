#pragma once
// The enemy groups of generated battle rooms: the configuration asset "EncounterPoolConfig"
// (content/config/EncounterPoolConfig.json, shipped beside the tables). A generated map's nodes
// carry no enemy codes, so a battle room without scripted enemies takes one weighted group of
// the pool of its chapter and legacy room type (Normal, Elite, Boss), optionally limited to a
// stage range (stage = node row + 1). The pick is one draw Next(0, total weight) on the
// "enemy_select_{nodeId}" sub-stream of the map's encounter seed, made anew for every call, so a
// resumed run gets the same group for the same node.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "domain/dungeon/DeterministicMapRow.h"
#include "domain/dungeon/RoomType.h"
#include "platform/base/Result.h"

namespace cb::domain {

class EncounterPoolConfig {
public:
    struct Group {
        int32_t Weight = 1;
        int32_t MinStage = 0;  // 0: no lower bound
        int32_t MaxStage = 0;  // 0: no upper bound
        // The group as a scripted wave: codes and their offsets, index-aligned.
        DeterministicWaveRow Wave;
        bool Covers(int32_t stage) const { return (MinStage <= 0 || stage >= MinStage) && (MaxStage <= 0 || stage <= MaxStage); }
    };
    struct Pool {
        std::string Chapter;  // the chapter dungeon's code
        RoomType Type = RoomType::Normal;
        std::vector<Group> Groups;
    };

    static constexpr std::string_view ADDRESS = "EncounterPoolConfig";
    static constexpr std::string_view STREAM_PREFIX = "enemy_select_";

    EncounterPoolConfig() = default;
    explicit EncounterPoolConfig(std::vector<Pool> pools) : pools_(std::move(pools)) {}

    const std::vector<Pool>& Pools() const { return pools_; }
    // The first pool of the chapter and type; null when there is none.
    const Pool* Find(std::string_view chapter, RoomType type) const;
    // The groups of that pool whose stage range covers the stage, in authored order.
    std::vector<const Group*> Candidates(std::string_view chapter, RoomType type, int32_t stage) const;
    // One candidate by weight (see above); null without candidates.
    const Group* Pick(std::string_view chapter, RoomType type, int32_t stage, int32_t encounterSeed, int32_t nodeId) const;

    // Reads the asset: {"Pools": [{"Chapter": code, "RoomType": "Normal"|"Elite"|"Boss",
    // "Groups": [{"Weight": n >= 1, "MinStage": n, "MaxStage": n, "Enemies": [codes],
    // "AtkOffsets": [n], "HpOffsets": [n]}]}]}. Absent members keep their defaults; malformed
    // JSON, an unknown member, a wrong type, another room type, an empty chapter code, a group
    // without enemies or with an empty code, a weight below 1, offsets longer than the enemies
    // or MinStage above MaxStage refuse the whole asset with an "[EncounterPoolConfig] ..." error
    // naming the place.
    static Result<EncounterPoolConfig> FromJson(std::string_view text);
    // The asset of that file; a missing or refused file gives an empty config with the reason
    // logged.
    static EncounterPoolConfig Load(const std::filesystem::path& file);

private:
    std::vector<Pool> pools_;
};

}  // namespace cb::domain
