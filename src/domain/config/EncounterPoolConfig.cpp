/*
 * Loads pools of enemy groups from JSON and draws one group for a battle room by weight. FromJson
 * goes down through ReadPool and ReadGroup, refusing the whole asset at the first bad value with a
 * path to it. The lookups then rely on what those checks ensured, above all that weights are at
 * least 1. Pick is repeatable: its random stream comes only from the encounter seed and node id,
 * so the same arguments on the same pools give the same group. Returned pointers refer into the
 * config's own pools and must not outlive it.
 */
#include "domain/config/EncounterPoolConfig.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "domain/dungeon/ConfigAssetJson.h"
#include "domain/dungeon/DeterministicRandom.h"

namespace cb::domain {

namespace {

using ConfigAssetJson::Json;

std::string PoolFail(const std::string& what) { return "[EncounterPoolConfig] " + what; }

::cb::Result<void> ReadInt(const Json& value, const std::string& where, int32_t& out) {
    if (!value.is_number_integer()) return ::cb::Result<void>::Failure(where + " must be an integer");
    const auto number = value.get<int64_t>();
    if (number < INT32_MIN || number > INT32_MAX) return ::cb::Result<void>::Failure(where + " is out of range");
    out = static_cast<int32_t>(number);
    return ::cb::Result<void>::Success();
}

::cb::Result<void> ReadIntList(const Json& value, const std::string& where, std::vector<int32_t>& out) {
    if (!value.is_array()) return ::cb::Result<void>::Failure(where + " must be a list");
    for (size_t i = 0; i < value.size(); ++i) {
        int32_t number = 0;
        // The path grows at each level, so a bad entry is reported like
        // "Pools[0].Groups[2].AtkOffsets[1] must be an integer".
        auto read = ReadInt(value[i], where + "[" + std::to_string(i) + "]", number);
        if (!read.Ok()) return read;
        out.push_back(number);
    }
    return ::cb::Result<void>::Success();
}

::cb::Result<void> ReadGroup(const Json& value, const std::string& where, EncounterPoolConfig::Group& group) {
    using R = ::cb::Result<void>;
    if (!value.is_object()) return R::Failure(where + " must be an object");
    for (const auto& [key, member] : value.items()) {
        const std::string at = where + "." + key;
        R read = R::Success();
        if (key == "Weight") {
            read = ReadInt(member, at, group.Weight);
        } else if (key == "MinStage") {
            read = ReadInt(member, at, group.MinStage);
        } else if (key == "MaxStage") {
            read = ReadInt(member, at, group.MaxStage);
        } else if (key == "AtkOffsets") {
            read = ReadIntList(member, at, group.Wave.AtkOffsets);
        } else if (key == "HpOffsets") {
            read = ReadIntList(member, at, group.Wave.HpOffsets);
        } else if (key == "Enemies") {
            if (!member.is_array()) return R::Failure(at + " must be a list");
            for (size_t i = 0; i < member.size(); ++i) {
                if (!member[i].is_string() || member[i].get<std::string>().empty())
                    return R::Failure(at + "[" + std::to_string(i) + "] must be an enemy code");
                group.Wave.Enemies.push_back(member[i].get<std::string>());
            }
        } else {
            return R::Failure(where + ": unknown member '" + key + "'");
        }
        // One check serves the integer and list branches above; the Enemies branch returns its own
        // failures and leaves this result a success.
        if (!read.Ok()) return read;
    }
    // The checks that span members wait until the loop is done, because the members can come in
    // any order and offsets can be read before the enemies they belong to.
    if (group.Wave.Enemies.empty()) return R::Failure(where + " has no enemies");
    if (group.Weight < 1) return R::Failure(where + ".Weight must be 1 or more");
    // Fewer offsets than enemies are accepted: three enemies may come with two offsets, but not
    // with four.
    if (group.Wave.AtkOffsets.size() > group.Wave.Enemies.size() || group.Wave.HpOffsets.size() > group.Wave.Enemies.size())
        return R::Failure(where + " has more offsets than enemies");
    // The two bounds are compared only when both are above 0, so a MinStage of 5 with a MaxStage
    // of 0 is accepted.
    if (group.MinStage > 0 && group.MaxStage > 0 && group.MinStage > group.MaxStage)
        return R::Failure(where + ".MinStage is above MaxStage");
    return R::Success();
}

::cb::Result<void> ReadPool(const Json& value, const std::string& where, EncounterPoolConfig::Pool& pool) {
    using R = ::cb::Result<void>;
    if (!value.is_object()) return R::Failure(where + " must be an object");
    for (const auto& [key, member] : value.items()) {
        const std::string at = where + "." + key;
        if (key == "Chapter") {
            if (!member.is_string()) return R::Failure(at + " must be a text");
            pool.Chapter = member.get<std::string>();
        } else if (key == "RoomType") {
            // A value that is not a string becomes an empty optional, so it gets the same refusal
            // as an unknown name or another room type.
            const auto type = member.is_string() ? core::EnumFromName<RoomType>(member.get<std::string>()) : std::nullopt;
            if (!type || !(*type == RoomType::Normal || *type == RoomType::Elite || *type == RoomType::Boss))
                return R::Failure(at + " must be Normal, Elite or Boss");
            pool.Type = *type;
        } else if (key == "Groups") {
            if (!member.is_array()) return R::Failure(at + " must be a list");
            for (size_t i = 0; i < member.size(); ++i) {
                EncounterPoolConfig::Group group;
                auto read = ReadGroup(member[i], at + "[" + std::to_string(i) + "]", group);
                if (!read.Ok()) return read;
                pool.Groups.push_back(std::move(group));
            }
        } else {
            return R::Failure(where + ": unknown member '" + key + "'");
        }
    }
    // Only the chapter is required. A pool without groups is accepted and simply offers nothing to
    // pick.
    if (pool.Chapter.empty()) return R::Failure(where + ".Chapter must name a chapter");
    return R::Success();
}

}  // namespace

// When two pools share a chapter and room type, the first in file order answers and the later one
// is not reached.
const EncounterPoolConfig::Pool* EncounterPoolConfig::Find(std::string_view chapter, RoomType type) const {
    for (const Pool& pool : pools_)
        if (pool.Type == type && pool.Chapter == chapter) return &pool;
    return nullptr;
}

// Gives an empty list both when no pool matches and when no group covers the stage. It applies the
// same filter as Pick, so these are the groups Pick weighs.
std::vector<const EncounterPoolConfig::Group*> EncounterPoolConfig::Candidates(std::string_view chapter, RoomType type,
                                                                               int32_t stage) const {
    std::vector<const Group*> out;
    if (const Pool* pool = Find(chapter, type))
        for (const Group& group : pool->Groups)
            if (group.Covers(stage)) out.push_back(&group);
    return out;
}

// Makes a weighted draw among the groups covering the stage, null when there are none. With
// covering weights 2, 3 and 5 the total is 10. A roll of 4 is not below 2, so it drops to 2, which
// is below 3 and selects the second group.
const EncounterPoolConfig::Group* EncounterPoolConfig::Pick(std::string_view chapter, RoomType type, int32_t stage,
                                                            int32_t encounterSeed, int32_t nodeId) const {
    // The candidates are walked in the pool where they stand (once for the sum, once for the
    // roll) rather than listed first: a pick is made for every battle room.
    const Pool* pool = Find(chapter, type);
    if (pool == nullptr) return nullptr;
    // Weights are at least 1 each; the sum is kept in 64 bits and capped so the draw's bound fits.
    int64_t total = 0;
    const Group* last = nullptr;
    for (const Group& group : pool->Groups) {
        if (!group.Covers(stage)) continue;
        total += group.Weight;
        last = &group;
    }
    // A null here means no group covered the stage, and returning now keeps a draw with an empty
    // range from being made.
    if (last == nullptr) return nullptr;
    if (total > INT32_MAX) total = INT32_MAX;
    // The node's stream: the seed combined with the prefix and the node id (written here, on the
    // stack), as the seed's own stream would make it; the seed's stream is never drawn from, so
    // none is made.
    char tag[STREAM_PREFIX.size() + 12];
    std::copy(STREAM_PREFIX.begin(), STREAM_PREFIX.end(), tag);
    // The longest id, -2147483648, takes 11 characters and fits the 12 reserved. No terminator is
    // written, so the returned end pointer is what gives the tag its length.
    const char* tagEnd = std::to_chars(tag + STREAM_PREFIX.size(), std::end(tag), nodeId).ptr;
    DeterministicRandom stream(DeterministicRandom::HashCombine(encounterSeed, std::string_view(tag, static_cast<size_t>(tagEnd - tag))));
    int64_t roll = stream.Next(0, static_cast<int32_t>(total));
    // Must use the same order and the same stage filter as the summing loop; otherwise the roll
    // would be measured against different weights than those it was drawn from.
    for (const Group& group : pool->Groups) {
        if (!group.Covers(stage)) continue;
        if (roll < group.Weight) return &group;
        roll -= group.Weight;
    }
    // Reached only if the roll is not below the sum of the covering weights; last is then still a
    // group that covers the stage.
    return last;
}

::cb::Result<EncounterPoolConfig> EncounterPoolConfig::FromJson(std::string_view text) {
    using R = ::cb::Result<EncounterPoolConfig>;
    const auto doc = ConfigAssetJson::ParseObject(text, ADDRESS);
    if (!doc.Ok()) return R::Failure(doc.Error);
    std::vector<Pool> pools;
    // An object with no members passes and yields a config without pools, for which Pick returns
    // null.
    for (const auto& [key, value] : doc.Value.items()) {
        if (key != "Pools") return R::Failure(PoolFail("unknown member '" + key + "'"));
        if (!value.is_array()) return R::Failure(PoolFail("Pools must be a list"));
        for (size_t i = 0; i < value.size(); ++i) {
            Pool pool;
            // Each pool is filled as a local and added only after it passes, and any failure
            // returns before a config is built, so callers never receive a partly read one.
            auto read = ReadPool(value[i], "Pools[" + std::to_string(i) + "]", pool);
            if (!read.Ok()) return R::Failure(PoolFail(read.Error));
            pools.push_back(std::move(pool));
        }
    }
    return R::Success(EncounterPoolConfig(std::move(pools)));
}

// Uses the same ADDRESS that FromJson gives the parser, so both entry points refer to the asset by
// one name.
EncounterPoolConfig EncounterPoolConfig::Load(const std::filesystem::path& file) {
    return ConfigAssetJson::LoadFile<EncounterPoolConfig>(file, ADDRESS);
}

}  // namespace cb::domain
