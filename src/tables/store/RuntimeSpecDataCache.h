#pragma once
// The game's binding of the runtime table cache: its password (a setting; by default
// Base64(SHA-256(app identifier))), every cache operation, and the registration of the shipped
// queries as the cache's fallbacks. One instance is bound at start-up and reached through
// Spec() and Level(); binding it fills RuntimeSpecDataCacheFallback.
//
// An instance reads the shipped side only through the fallback it is made with (none: the cache
// alone). A bound instance that should see the registered slots is made with
// RuntimeSpecDataCacheFallback::Registered().

#include <memory>
#include <optional>
#include <string>

#include "tables/store/IRuntimeSpecDataCache.h"
#include "tables/store/RuntimeDbLoader.h"
#include "tables/store/SpecCacheFallback.h"
#include "tables/store/SpecDbKeySettings.h"
#include "platform/base/StaticAccessPoint.h"

namespace cb::tables {

class RuntimeSpecDataCache final : public IRuntimeSpecDataCache, public IRuntimeSpecDataLevelCache {
public:
    RuntimeSpecDataCache(std::unique_ptr<RuntimeDbLoader> loader, std::string appIdentifier,
                         SpecDbKeySettings settings, SpecCacheFallback fallback = {});

    static RuntimeSpecDataCache* Instance();
    // Throw std::logic_error when none is bound.
    static IRuntimeSpecDataCache& Spec();
    static IRuntimeSpecDataLevelCache& Level();
    // Binds the instance and registers the fallbacks (RegisterBuildFallback).
    static void Bind(std::unique_ptr<RuntimeSpecDataCache> instance);
    // Unbinds (closing the cache) and empties the fallback slots.
    static void Reset();
    // Fills RuntimeSpecDataCacheFallback with the shipped queries of the bound
    // SpecDataResourceLoader, looked up when each slot is called.
    static void RegisterBuildFallback();

    // The settings' password, or Base64(SHA-256(UTF-8 app identifier)) when it is empty.
    std::string GetKey() override;

    int32_t GetSpecGameVersion(SpecDataSource source) override;
    std::optional<std::vector<uint8_t>> GetSpecGame(SpecDataSource source) override;
    bool SaveSpecGame(int32_t version, const std::vector<uint8_t>& data) override;
    bool SaveSpecGameExperiment(int32_t tableVersion, std::string_view experimentKey, std::string_view variant,
                                int32_t experimentVersion, const std::vector<uint8_t>& payload) override;
    std::optional<std::vector<uint8_t>> GetSpecGameExperiment(std::string_view experimentKey) override;
    int32_t GetSpecGameExperimentSpecVersion(std::string_view experimentKey) override;
    std::optional<RtSpecExperimentInfo> GetSpecGameExperimentInfo(std::string_view experimentKey) override;
    int32_t GetSpecLanguageVersion(SpecDataSource source) override;
    std::optional<std::string> GetSpecLanguage(SpecDataSource source) override;
    bool SaveSpecLanguage(int32_t version, const std::string& text) override;
    int32_t GetSpecEtcVersion(SpecDataSource source) override;
    std::optional<std::string> GetSpecEtc(SpecDataSource source) override;
    bool SaveSpecEtc(int32_t version, const std::string& text) override;

    bool SaveLevelData(const std::string& group, const std::string& levelId, int32_t version,
                       const std::string& data) override;
    std::optional<std::string> GetLevelData(const std::string& group, const std::string& levelId,
                                            SpecDataSource source) override;
    int32_t GetLevelDataVersion(const std::string& group, const std::string& levelId, SpecDataSource source) override;
    LevelVersionMap GetAllLevelDataVersion(SpecDataSource source) override;
    LevelIdVersionMap GetAllLevelDataVersionByGroup(const std::string& group, SpecDataSource source) override;
    int32_t GetAllLevelDataCountByGroup(const std::string& group, SpecDataSource source) override;
    std::vector<std::string> GetAllLevelIdByGroup(const std::string& group, SpecDataSource source) override;

    RuntimeDbLoader& Loader() { return *loader_; }

private:
    using Point = StaticAccessPoint<"RuntimeSpecDataCache", std::unique_ptr<RuntimeSpecDataCache>>;
    int32_t ResolveSpecVersion(SpecType type, SpecDataSource source);
    std::optional<std::vector<uint8_t>> ResolveSpecBinary(SpecType type, SpecDataSource source);
    std::optional<std::string> ResolveSpecString(SpecType type, SpecDataSource source);
    int32_t GetSpecVersionInternal(SpecType type);
    std::optional<std::vector<uint8_t>> GetSpecBinaryInternal(SpecType type);
    std::optional<std::string> GetSpecStringInternal(SpecType type);
    bool SaveSpecBinaryInternal(SpecType type, int32_t version, const std::optional<std::vector<uint8_t>>& data);
    bool SaveSpecStringInternal(SpecType type, int32_t version, const std::string& text);
    std::optional<RtSpecExperimentInfo> GetSpecExperimentInfoInternal(SpecType type, std::string_view key);
    std::optional<std::vector<uint8_t>> GetSpecExperimentBinaryInternal(SpecType type, std::string_view key);
    bool SaveSpecExperimentInternal(SpecType type, int32_t tableVersion, std::string_view key,
                                    std::string_view variant, int32_t experimentVersion,
                                    const std::vector<uint8_t>& payload);

    std::optional<std::string> GetLevelDataLocalInternal(const std::string& group, const std::string& levelId);
    int32_t GetLevelDataVersionLocalInternal(const std::string& group, const std::string& levelId);
    LevelVersionMap GetAllLevelDataVersionLocalInternal();
    LevelIdVersionMap GetAllLevelDataVersionByGroupLocalInternal(const std::string& group);
    std::vector<std::string> GetAllLevelIdByGroupLocalInternal(const std::string& group);

    std::unique_ptr<RuntimeDbLoader> loader_;
    std::string appIdentifier_;
    SpecDbKeySettings settings_;
    SpecCacheFallback fallback_;
    std::optional<std::string> cachedKey_;
};

}  // namespace cb::tables
