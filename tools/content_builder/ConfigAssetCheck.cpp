/*
 * Tries to read each configuration asset in a fixed list with the parser of its own type and
 * collects an error for each one refused. Every entry pairs a key with a reader that returns the
 * refusal as text, empty for success, so one loop can serve parsers that report failure in
 * different ways. A refusal does not end the loop, so one run covers the whole list.
 */
#include "ConfigAssetCheck.h"

#include <functional>
#include <string>
#include <string_view>

#include "domain/config/CreaturePrefabConfig.h"
#include "domain/config/EncounterPoolConfig.h"
#include "domain/config/GameBalanceSO.h"
#include "domain/config/InGameLocationConfig.h"
#include "domain/dungeon/BgmConfig.h"
#include "domain/dungeon/MapGenerationConfig.h"
#include "managers/assets/PackagedContent.h"
#include "managers/config/IODatabaseManager.h"
#include "player/content/DungeonEntryConfig.h"

namespace cb::content {
namespace {

// The reader's refusal of the text, empty when it reads.
using Reader = std::function<std::string(std::string_view text)>;

// Fits types whose FromJson returns a result with an Error text that is empty on success.
template <class Asset>
Reader ResultReader() {
    return [](std::string_view text) { return Asset::FromJson(text).Error; };
}

}  // namespace

std::vector<ContentError> ConfigAssetCheck::Check(const std::filesystem::path& contentDir) {
    const std::pair<std::string_view, Reader> assets[] = {
        {domain::GameBalanceSO::KEY, ResultReader<domain::GameBalanceSO>()},
        {"MapGenerationConfig",
         [](std::string_view text) {
             // This parser fills a list instead, which is joined as "first; second". The fallback
             // text is needed because an empty string would count as success.
             std::vector<std::string> errors;
             if (domain::MapGenerationConfig::FromJson(text, errors)) return std::string();
             std::string joined;
             for (const auto& e : errors) joined += (joined.empty() ? "" : "; ") + e;
             return joined.empty() ? std::string("does not read") : joined;
         }},
        {player::DungeonEntryConfig::ADDRESS, ResultReader<player::DungeonEntryConfig>()},
        {domain::BgmConfig::ADDRESS, ResultReader<domain::BgmConfig>()},
        {domain::InGameLocationConfig::KEY, ResultReader<domain::InGameLocationConfig>()},
        {domain::CreaturePrefabConfig::KEY, ResultReader<domain::CreaturePrefabConfig>()},
        {domain::EncounterPoolConfig::ADDRESS, ResultReader<domain::EncounterPoolConfig>()},
    };
    const managers::PackagedContent content(contentDir);
    std::vector<ContentError> errors;
    for (const auto& [key, read] : assets) {
        const std::string address = std::string(managers::IODatabaseManager::GROUP_PREFIX) + std::string(key);
        const auto path = content.Resolve(address);
        // An address that resolves to no path is skipped, while one that resolves but gives no
        // text below is an error.
        if (!path) continue;
        const auto text = content.ReadDocument(address);
        std::string error = text ? read(*text) : "cannot be read";
        // Row 0 with no key or column makes the message stand for the whole file.
        if (!error.empty()) errors.push_back({path->string(), 0, "", "", std::move(error)});
    }
    return errors;
}

}  // namespace cb::content
