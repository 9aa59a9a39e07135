#pragma once
// The game's binding of the shipped table database: its password (a setting, with the built-in
// default) and every shipped query. One instance is bound at start-up and reached through
// Spec() and Level(); tests bind their own and Reset() afterwards.
//
// Queries never throw: an unavailable database or a failing query gives the empty answer
// (version 0, none, an empty map or list), the failure logged once per query.

#include <memory>
#include <optional>
#include <string>

#include "tables/store/ISpecDataResourceLoader.h"
#include "tables/store/SpecDbKeySettings.h"
#include "tables/store/StreamingDbLoader.h"
#include "platform/base/StaticAccessPoint.h"

namespace cb::tables {

class SpecDataResourceLoader final : public ISpecDataResourceLoader, public ISpecDataLevelResourceLoader {
public:
    SpecDataResourceLoader(std::unique_ptr<StreamingDbLoader> loader, SpecDbKeySettings settings);

    // The bound instance, or nullptr before start-up bound one.
    static SpecDataResourceLoader* Instance();
    // The bound instance as each interface; throws std::logic_error when none is bound.
    static ISpecDataResourceLoader& Spec();
    static ISpecDataLevelResourceLoader& Level();
    static void Bind(std::unique_ptr<SpecDataResourceLoader> instance);
    static void Reset();

    // The settings' password, or the built-in default when the setting is empty.
    std::string GetKey() override;

    // Opens the shipped database ahead of the first query (StreamingDbLoader::Open), so that a
    // caller can do other work meanwhile on another thread. Never throws: whatever went wrong is
    // met again, and reported, by the first query.
    void OpenAhead() noexcept;

    using ISpecDataResourceLoader::GetSpecGame;
    using ISpecDataResourceLoader::GetSpecGameVersion;
    int32_t GetSpecVersion(SpecEnvironment environment, SpecType type,
                           const std::optional<std::string>& subType) override;
    std::optional<std::string> GetSpecData(SpecEnvironment environment, SpecType type,
                                           const std::optional<std::string>& subType) override;
    int32_t GetSpecGameVersion(SpecEnvironment environment, SpecPlatform platform) override;
    std::optional<std::vector<uint8_t>> GetSpecGame(SpecEnvironment environment, SpecPlatform platform) override;

    using ISpecDataLevelResourceLoader::GetAllLevelDataCountByGroup;
    using ISpecDataLevelResourceLoader::GetAllLevelDataVersion;
    using ISpecDataLevelResourceLoader::GetAllLevelDataVersionByGroup;
    using ISpecDataLevelResourceLoader::GetAllLevelIdByGroup;
    using ISpecDataLevelResourceLoader::GetLevelData;
    using ISpecDataLevelResourceLoader::GetLevelDataVersion;
    std::optional<std::string> GetLevelData(SpecEnvironment environment, const std::string& group,
                                            const std::string& levelId) override;
    LevelVersionMap GetAllLevelDataVersion(SpecEnvironment environment) override;
    LevelIdVersionMap GetAllLevelDataVersionByGroup(SpecEnvironment environment, const std::string& group) override;
    int32_t GetAllLevelDataCountByGroup(SpecEnvironment environment, const std::string& group) override;
    int32_t GetLevelDataVersion(SpecEnvironment environment, const std::string& group,
                                const std::string& levelId) override;
    std::vector<std::string> GetAllLevelIdByGroup(SpecEnvironment environment, const std::string& group) override;

    // The shipped copy could not be loaded: replace it from the package (StreamingDbLoader::
    // ReplaceCopy, at most once). True when a new copy is open and worth loading again.
    bool ReplaceShippedCopy() { return loader_->ReplaceCopy(GetKey()); }

    StreamingDbLoader& Loader() { return *loader_; }

private:
    using Point = StaticAccessPoint<"SpecDataResourceLoader", std::unique_ptr<SpecDataResourceLoader>>;
    std::unique_ptr<StreamingDbLoader> loader_;
    SpecDbKeySettings settings_;
    std::optional<std::string> cachedKey_;
};

}  // namespace cb::tables
