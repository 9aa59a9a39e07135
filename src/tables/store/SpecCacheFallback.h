#pragma once
// The shipped side of the runtime cache's source rule, as the cache is given it: nine queries of
// the shipped data, each may be empty. An empty query contributes nothing (version 0, none).
// ShippedFallback makes the nine from a shipped table database; RuntimeSpecDataCacheFallback::
// Registered() makes nine that ask the access point the binding fills.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tables/store/LevelVersionMaps.h"
#include "tables/store/SpecEnums.h"

namespace cb::tables {

class SpecDataResourceLoader;

struct SpecCacheFallback {
    std::function<int32_t(SpecType)> GetSpecVersion;
    std::function<std::optional<std::vector<uint8_t>>(SpecType)> GetSpecBinary;
    std::function<std::optional<std::string>(SpecType)> GetSpecString;
    std::function<int32_t(const std::string&, const std::string&)> GetLevelVersion;
    std::function<std::optional<std::string>(const std::string&, const std::string&)> GetLevel;
    std::function<LevelVersionMap()> GetAllLevelVersionAll;
    std::function<LevelIdVersionMap(const std::string&)> GetAllLevelVersionByGroup;
    std::function<int32_t(const std::string&)> GetAllLevelCountByGroup;
    std::function<std::optional<std::vector<std::string>>(const std::string&)> GetAllLevelIdByGroup;
};

// The shipped queries (production environment; for the game payload also the store platform
// Google) of the database that shipped() gives at the moment each query is called; null gives
// the empty answers.
SpecCacheFallback ShippedFallback(std::function<SpecDataResourceLoader*()> shipped);

}  // namespace cb::tables
