#pragma once
// Query bodies over the shipped database's collections. A none collection gives the empty
// answer (none, 0, an empty map). Database errors throw io::DocumentStoreError.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/io/Collection.h"
#include "platform/io/Filter.h"
#include "tables/store/LevelVersionMaps.h"
#include "tables/store/ShippedSpecRecords.h"

namespace cb::tables {

struct SpecDBExtension {
    // Environment, kind and sub type equal; a none sub type matches only an absent one.
    static platform::io::Filter SpecFilter(SpecEnvironment environment, SpecType type, const std::optional<std::string>& subType);
    static platform::io::Filter GameFilter(SpecEnvironment environment, SpecPlatform platform);

    static std::optional<DBSpecInfo> FindFirstSpecInfo(const platform::io::Collection* specInfo, const platform::io::Filter& filter);
    static std::optional<DBSpecGameMsgPackInfo> FindFirstGameInfo(const platform::io::Collection* gameInfo,
                                                                  const platform::io::Filter& filter);
    static int32_t GetSpecInfoVersion(const platform::io::Collection* specInfo, const platform::io::Filter& filter);
    static int32_t GetGameInfoVersion(const platform::io::Collection* gameInfo, const platform::io::Filter& filter);

    static std::optional<std::string> GetLevelData(const platform::io::Collection* levelBinary, SpecEnvironment environment,
                                                   const std::string& group, const std::string& levelId);
    static LevelVersionMap GetAllLevelDataVersion(const platform::io::Collection* levelInfo, SpecEnvironment environment);
    static LevelIdVersionMap GetAllLevelDataVersionByGroup(const platform::io::Collection* levelInfo,
                                                           SpecEnvironment environment, const std::string& group);
    static int32_t GetAllLevelDataCountByGroup(const platform::io::Collection* levelInfo, SpecEnvironment environment,
                                               const std::string& group);
    static int32_t GetLevelDataVersion(const platform::io::Collection* levelInfo, SpecEnvironment environment,
                                       const std::string& group, const std::string& levelId);
};

}  // namespace cb::tables
