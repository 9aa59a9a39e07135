#pragma once
// Read operations over the shipped table database: the password provider, the table and text
// queries, and the level data queries. The parameterless forms read the production
// environment (and, for the game payload, the Google store platform).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tables/store/LevelVersionMaps.h"
#include "tables/store/SpecEnums.h"

namespace cb::tables {

class ISpecDataResourceLoaderKey {
public:
    virtual ~ISpecDataResourceLoaderKey() = default;
    // The shipped database's password.
    virtual std::string GetKey() = 0;
};

class ISpecDataResourceLoader : public virtual ISpecDataResourceLoaderKey {
public:
    // Version of the first text table record (natural order) of that environment, kind and sub
    // type (none matches only an absent sub type); 0 when there is none.
    virtual int32_t GetSpecVersion(SpecEnvironment environment, SpecType type,
                                   const std::optional<std::string>& subType) = 0;
    // Its text (the stored LZ4 block decoded; a block that does not decode gives ""), or none
    // when there is no record or its data is empty.
    virtual std::optional<std::string> GetSpecData(SpecEnvironment environment, SpecType type,
                                                   const std::optional<std::string>& subType) = 0;
    // Version of the game table payload, 0 when none.
    virtual int32_t GetSpecGameVersion(SpecEnvironment environment, SpecPlatform platform) = 0;
    // The game table payload unchanged (still compressed), or none.
    virtual std::optional<std::vector<uint8_t>> GetSpecGame(SpecEnvironment environment, SpecPlatform platform) = 0;

    int32_t GetSpecLanguageVersion(SpecEnvironment environment) {
        return GetSpecVersion(environment, SpecType::Language, std::nullopt);
    }
    int32_t GetSpecLanguageVersion() { return GetSpecLanguageVersion(SpecEnvironmentUtil::AutoEnvironment); }
    std::optional<std::string> GetSpecLanguage(SpecEnvironment environment) {
        return GetSpecData(environment, SpecType::Language, std::nullopt);
    }
    std::optional<std::string> GetSpecLanguage() { return GetSpecLanguage(SpecEnvironmentUtil::AutoEnvironment); }
    int32_t GetSpecEtcVersion(SpecEnvironment environment) {
        return GetSpecVersion(environment, SpecType::EtcSpec, std::nullopt);
    }
    int32_t GetSpecEtcVersion() { return GetSpecEtcVersion(SpecEnvironmentUtil::AutoEnvironment); }
    std::optional<std::string> GetSpecEtc(SpecEnvironment environment) {
        return GetSpecData(environment, SpecType::EtcSpec, std::nullopt);
    }
    std::optional<std::string> GetSpecEtc() { return GetSpecEtc(SpecEnvironmentUtil::AutoEnvironment); }
    int32_t GetSpecGameVersion() {
        return GetSpecGameVersion(SpecEnvironmentUtil::AutoEnvironment, SpecEnvironmentUtil::AutoPlatform);
    }
    std::optional<std::vector<uint8_t>> GetSpecGame() {
        return GetSpecGame(SpecEnvironmentUtil::AutoEnvironment, SpecEnvironmentUtil::AutoPlatform);
    }
};

class ISpecDataLevelResourceLoader : public virtual ISpecDataResourceLoaderKey {
public:
    // Empty group or level id: none / 0 without touching the database.
    virtual std::optional<std::string> GetLevelData(SpecEnvironment environment, const std::string& group,
                                                    const std::string& levelId) = 0;
    virtual LevelVersionMap GetAllLevelDataVersion(SpecEnvironment environment) = 0;
    virtual LevelIdVersionMap GetAllLevelDataVersionByGroup(SpecEnvironment environment, const std::string& group) = 0;
    virtual int32_t GetAllLevelDataCountByGroup(SpecEnvironment environment, const std::string& group) = 0;
    virtual int32_t GetLevelDataVersion(SpecEnvironment environment, const std::string& group,
                                        const std::string& levelId) = 0;
    // Ids from "<Env>:<group>:" to "<Env>:<group>;", each cut to the part after its last colon.
    virtual std::vector<std::string> GetAllLevelIdByGroup(SpecEnvironment environment, const std::string& group) = 0;

    std::optional<std::string> GetLevelData(const std::string& group, const std::string& levelId) {
        return GetLevelData(SpecEnvironmentUtil::AutoEnvironment, group, levelId);
    }
    LevelVersionMap GetAllLevelDataVersion() { return GetAllLevelDataVersion(SpecEnvironmentUtil::AutoEnvironment); }
    LevelIdVersionMap GetAllLevelDataVersionByGroup(const std::string& group) {
        return GetAllLevelDataVersionByGroup(SpecEnvironmentUtil::AutoEnvironment, group);
    }
    int32_t GetAllLevelDataCountByGroup(const std::string& group) {
        return GetAllLevelDataCountByGroup(SpecEnvironmentUtil::AutoEnvironment, group);
    }
    int32_t GetLevelDataVersion(const std::string& group, const std::string& levelId) {
        return GetLevelDataVersion(SpecEnvironmentUtil::AutoEnvironment, group, levelId);
    }
    std::vector<std::string> GetAllLevelIdByGroup(const std::string& group) {
        return GetAllLevelIdByGroup(SpecEnvironmentUtil::AutoEnvironment, group);
    }
};

}  // namespace cb::tables
