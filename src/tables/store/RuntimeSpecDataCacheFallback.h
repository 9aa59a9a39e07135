#pragma once
// The static registry of the runtime cache's shipped side: nine function slots, empty until the
// runtime cache binding registers the shipped database's queries (RuntimeSpecDataCache::Bind).
// An empty slot contributes nothing (version 0, none). Reset empties them (tests).
//
// The cache itself reads only the fallback it was made with; Registered() is the one that asks
// these slots, for a cache bound at the program's edge or in a test's set-up.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tables/store/LevelVersionMaps.h"
#include "tables/store/SpecCacheFallback.h"
#include "tables/store/SpecEnums.h"

namespace cb::tables {

class RuntimeSpecDataCacheFallback {
public:
    static inline std::function<int32_t(SpecType)> GetSpecVersion;
    static inline std::function<std::optional<std::vector<uint8_t>>(SpecType)> GetSpecBinary;
    static inline std::function<std::optional<std::string>(SpecType)> GetSpecString;
    static inline std::function<int32_t(const std::string&, const std::string&)> GetLevelVersion;
    static inline std::function<std::optional<std::string>(const std::string&, const std::string&)> GetLevel;
    static inline std::function<LevelVersionMap()> GetAllLevelVersionAll;
    static inline std::function<LevelIdVersionMap(const std::string&)> GetAllLevelVersionByGroup;
    static inline std::function<int32_t(const std::string&)> GetAllLevelCountByGroup;
    static inline std::function<std::optional<std::vector<std::string>>(const std::string&)> GetAllLevelIdByGroup;

    // Fills the nine slots with the fallback's queries.
    static void Register(const SpecCacheFallback& fallback);
    // A fallback whose queries call these slots at the moment they are called; an empty slot
    // then answers as an absent query would (version 0, none, empty).
    static SpecCacheFallback Registered();
    static void Reset() { Register(SpecCacheFallback{}); }
};

}  // namespace cb::tables
