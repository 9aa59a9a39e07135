#pragma once
// The runtime table cache: versions, data and saves of the three single-record table kinds
// (Game, Language, EtcSpec) and of game table experiments; and the level data cache. Reads pick
// their source by one rule: the cache when its version c is at least 1 and not below the
// shipped version b (a tie goes to the cache), else the shipped data when b > 0, else none.
// The reported version is the larger of the two.
//
// Nothing here throws: an unavailable cache or a failing query gives version 0, none or false.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/store/LevelVersionMaps.h"
#include "tables/store/RuntimeSpecRecords.h"
#include "tables/store/SpecEnums.h"

namespace cb::tables {

class IRuntimeSpecDataCacheKey {
public:
    virtual ~IRuntimeSpecDataCacheKey() = default;
    // The runtime cache's password.
    virtual std::string GetKey() = 0;
};

class IRuntimeSpecDataCache : public virtual IRuntimeSpecDataCacheKey {
public:
    static constexpr size_t MaxExperimentKeyLength = 256;

    virtual int32_t GetSpecGameVersion(SpecDataSource source) = 0;
    virtual std::optional<std::vector<uint8_t>> GetSpecGame(SpecDataSource source) = 0;
    // False (nothing written) when the payload is empty: an empty record would win over the
    // shipped tables and leave nothing to load.
    virtual bool SaveSpecGame(int32_t version, const std::vector<uint8_t>& data) = 0;

    // Experiments of the game tables, keyed by experiment key (not empty, at most 256 UTF-16
    // code units). A save needs a key, a variant and an experiment version above 0.
    virtual bool SaveSpecGameExperiment(int32_t tableVersion, std::string_view experimentKey,
                                        std::string_view variant, int32_t experimentVersion,
                                        const std::vector<uint8_t>& payload) = 0;
    virtual std::optional<std::vector<uint8_t>> GetSpecGameExperiment(std::string_view experimentKey) = 0;
    virtual int32_t GetSpecGameExperimentSpecVersion(std::string_view experimentKey) = 0;
    // The stored identity (key, variant, experiment version), or none.
    virtual std::optional<RtSpecExperimentInfo> GetSpecGameExperimentInfo(std::string_view experimentKey) = 0;

    virtual int32_t GetSpecLanguageVersion(SpecDataSource source) = 0;
    virtual std::optional<std::string> GetSpecLanguage(SpecDataSource source) = 0;
    // False (nothing written) for an empty text.
    virtual bool SaveSpecLanguage(int32_t version, const std::string& text) = 0;
    virtual int32_t GetSpecEtcVersion(SpecDataSource source) = 0;
    virtual std::optional<std::string> GetSpecEtc(SpecDataSource source) = 0;
    virtual bool SaveSpecEtc(int32_t version, const std::string& text) = 0;

    static bool IsValidExperimentKey(std::string_view key);
};

class IRuntimeSpecDataLevelCache : public virtual IRuntimeSpecDataCacheKey {
public:
    // False for an empty group, level id or data.
    virtual bool SaveLevelData(const std::string& group, const std::string& levelId, int32_t version,
                               const std::string& data) = 0;
    virtual std::optional<std::string> GetLevelData(const std::string& group, const std::string& levelId,
                                                    SpecDataSource source) = 0;
    virtual int32_t GetLevelDataVersion(const std::string& group, const std::string& levelId,
                                        SpecDataSource source) = 0;
    // Merged over both sources, the higher version per entry.
    virtual LevelVersionMap GetAllLevelDataVersion(SpecDataSource source) = 0;
    virtual LevelIdVersionMap GetAllLevelDataVersionByGroup(const std::string& group, SpecDataSource source) = 0;
    virtual int32_t GetAllLevelDataCountByGroup(const std::string& group, SpecDataSource source) = 0;
    // The union of both sources' ids, in ordinal order.
    virtual std::vector<std::string> GetAllLevelIdByGroup(const std::string& group, SpecDataSource source) = 0;

    static LevelVersionMap MergeLevelVersions(const LevelVersionMap& local, const LevelVersionMap& build);
    static LevelIdVersionMap MergeLevelVersionsByGroup(const LevelIdVersionMap& local, const LevelIdVersionMap& build);
};

}  // namespace cb::tables
