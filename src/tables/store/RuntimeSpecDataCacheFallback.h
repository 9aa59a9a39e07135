#pragma once
// The shipped side of the runtime cache's source rule: nine function slots, empty until the
// runtime cache binding fills them with the shipped database's queries. An empty slot
// contributes nothing (version 0, none). Reset empties them (tests).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tables/store/LevelVersionMaps.h"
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

    static void Reset() {
        GetSpecVersion = nullptr;
        GetSpecBinary = nullptr;
        GetSpecString = nullptr;
        GetLevelVersion = nullptr;
        GetLevel = nullptr;
        GetAllLevelVersionAll = nullptr;
        GetAllLevelVersionByGroup = nullptr;
        GetAllLevelCountByGroup = nullptr;
        GetAllLevelIdByGroup = nullptr;
    }
};

}  // namespace cb::tables
