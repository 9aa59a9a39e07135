/*
 * Checks the encounter pools against the rest of the content. The first pass requires an enemy
 * graph for each enemy a pool names. The second goes through the campaigns' chapters and requires
 * enemy groups for normal, elite and boss rooms wherever a chapter has no map file. Both passes
 * use the same loaded pools and add to one error list.
 */
#include "EncounterPoolCheck.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "core/common/EnumTraits.h"
#include "domain/config/EncounterPoolConfig.h"
#include "domain/dungeon/Campaign.h"
#include "tables/schema/SpecRowSet.h"

namespace cb::content {
namespace {

namespace fs = std::filesystem;

// Returning none for a file that cannot be opened keeps it apart from an empty one.
std::optional<std::string> ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Whether content/Common/<code>.json is an enemy graph.
bool IsEnemyGraph(const fs::path& contentDir, const std::string& code) {
    const auto text = ReadText(contentDir / "Common" / (code + ".json"));
    if (!text) return false;
    // With exceptions turned off, malformed JSON gives a discarded value that is not an object, so
    // a broken file counts as no enemy graph. contains must come before the lookup, because
    // operator[] on a const object requires the key to exist.
    const auto doc = nlohmann::json::parse(*text, nullptr, false);
    return doc.is_object() && doc.contains("graph") && doc["graph"] == "EnemyGraph";
}

}  // namespace

std::vector<ContentError> EncounterPoolCheck::Check(const tables::SpecRowSet& rows, const fs::path& contentDir) {
    std::vector<ContentError> errors;
    const fs::path file = contentDir / "config" / (std::string(domain::EncounterPoolConfig::ADDRESS) + ".json");
    const auto text = ReadText(file);
    domain::EncounterPoolConfig pools;
    // A missing file is no error by itself: pools stays default-constructed and both passes still
    // run on it.
    if (text) {
        auto read = domain::EncounterPoolConfig::FromJson(*text);
        if (!read.Ok()) return errors;  // reported by the configuration check
        pools = std::move(read.Value);
    }
    std::set<std::string> checked;
    for (size_t p = 0; p < pools.Pools().size(); ++p) {
        const auto& pool = pools.Pools()[p];
        for (size_t g = 0; g < pool.Groups.size(); ++g) {
            for (const std::string& code : pool.Groups[g].Wave.Enemies) {
                if (IsEnemyGraph(contentDir, code)) continue;
                // Pool and group numbers count from 0, so the first pool's second group is
                // "Pools[0].Groups[1]".
                errors.push_back({file.string(), 0, "", "",
                                  "Pools[" + std::to_string(p) + "].Groups[" + std::to_string(g) + "]: enemy '" + code +
                                      "' has no enemy graph Common/" + code + ".json"});
            }
        }
    }
    const fs::path campaigns = contentDir / "tables" / "Campaign.json";
    for (size_t i = 0; i < rows.Campaign.size(); ++i) {
        const auto campaign = domain::Campaign::FromSpec(rows.Campaign[i], nullptr);
        for (const std::string& chapter : campaign.ChapterCodes()) {
            // The insert stands last because it marks the chapter as handled. A chapter shared by
            // several campaigns is therefore reported once, under the first that names it.
            if (chapter.empty() || fs::exists(contentDir / "Maps" / (chapter + ".json")) || !checked.insert(chapter).second) continue;
            for (const domain::RoomType type : {domain::RoomType::Normal, domain::RoomType::Elite, domain::RoomType::Boss}) {
                const auto* pool = pools.Find(chapter, type);
                // A pool without groups counts as missing, so one chapter can give up to three
                // errors.
                if (pool != nullptr && !pool->Groups.empty()) continue;
                // The row is the position in rows.Campaign plus 1, which equals the row in the
                // file only if no earlier row was dropped while reading.
                errors.push_back({campaigns.string(), static_cast<int>(i) + 1, rows.Campaign[i].CampaignCodeName, "DungeonCodes",
                                  "generated chapter '" + chapter + "' has no " + std::string(core::EnumName(type)) +
                                      " enemy group in config/EncounterPoolConfig.json"});
            }
        }
    }
    return errors;
}

}  // namespace cb::content
