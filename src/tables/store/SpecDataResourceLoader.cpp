#include "tables/store/SpecDataResourceLoader.h"

#include <stdexcept>

#include "core/lz4/LZ4SizePrefixedBlock.h"
#include "platform/base/Log.h"
#include "platform/io/DocumentStoreError.h"
#include "tables/store/SpecDBExtension.h"

namespace cb::tables {

namespace {
const platform::io::Collection* Ptr(const std::optional<platform::io::Collection>& collection) {
    return collection ? &*collection : nullptr;
}

// Runs a query; a database error is logged and gives the fallback answer.
template <typename T, typename F>
T GuardedQuery(const char* what, T fallback, F&& query) {
    try {
        return query();
    } catch (const platform::io::DocumentStoreError& error) {
        cb::log::Error(std::string("[SpecDataResourceLoader] ") + what + " failed: " + error.what());
        return fallback;
    }
}
}  // namespace

SpecDataResourceLoader::SpecDataResourceLoader(std::unique_ptr<StreamingDbLoader> loader, SpecDbKeySettings settings)
    : loader_(std::move(loader)), settings_(std::move(settings)) {}

SpecDataResourceLoader* SpecDataResourceLoader::Instance() { return Point::Get().get(); }

ISpecDataResourceLoader& SpecDataResourceLoader::Spec() {
    return *Point::Required();
}

ISpecDataLevelResourceLoader& SpecDataResourceLoader::Level() {
    return *Point::Required();
}

void SpecDataResourceLoader::Bind(std::unique_ptr<SpecDataResourceLoader> instance) { Point::Bind(std::move(instance)); }

void SpecDataResourceLoader::Reset() { Point::Reset(); }

std::string SpecDataResourceLoader::GetKey() {
    if (!cachedKey_) {
        cachedKey_ = settings_.ShippedDbPassword.empty() ? SpecDbKeySettings::DefaultShippedDbPassword()
                                                         : settings_.ShippedDbPassword;
    }
    return *cachedKey_;
}

void SpecDataResourceLoader::OpenAhead() noexcept {
    try {
        (void)loader_->Open(GetKey());
    } catch (...) {
        // Left for the first query, which meets it again where its failure is handled.
    }
}

int32_t SpecDataResourceLoader::GetSpecVersion(SpecEnvironment environment, SpecType type,
                                               const std::optional<std::string>& subType) {
    return GuardedQuery("GetSpecVersion", 0, [&] {
        const auto collection = loader_->GetSpecCollection(GetKey());
        return SpecDBExtension::GetSpecInfoVersion(Ptr(collection),
                                                   SpecDBExtension::SpecFilter(environment, type, subType));
    });
}

std::optional<std::string> SpecDataResourceLoader::GetSpecData(SpecEnvironment environment, SpecType type,
                                                               const std::optional<std::string>& subType) {
    return GuardedQuery("GetSpecData", std::optional<std::string>(), [&]() -> std::optional<std::string> {
        const auto collection = loader_->GetSpecBinaryCollection(GetKey());
        if (!collection) {
            return std::nullopt;
        }
        const auto document = collection->FindOne(SpecDBExtension::SpecFilter(environment, type, subType));
        if (!document) {
            return std::nullopt;
        }
        const DBSpecBinary record = DBSpecBinary::FromDocument(*document);
        if (record.BinaryData.empty()) {
            return std::nullopt;
        }
        return core::LZ4SizePrefixedBlock::DecompressToUtf8String(record.BinaryData);
    });
}

int32_t SpecDataResourceLoader::GetSpecGameVersion(SpecEnvironment environment, SpecPlatform platform) {
    return GuardedQuery("GetSpecGameVersion", 0, [&] {
        const auto collection = loader_->GetSpecMsgPackCollection(GetKey());
        return SpecDBExtension::GetGameInfoVersion(Ptr(collection), SpecDBExtension::GameFilter(environment, platform));
    });
}

std::optional<std::vector<uint8_t>> SpecDataResourceLoader::GetSpecGame(SpecEnvironment environment,
                                                                        SpecPlatform platform) {
    using Result = std::optional<std::vector<uint8_t>>;
    return GuardedQuery("GetSpecGame", Result(), [&]() -> Result {
        const auto collection = loader_->GetSpecMsgPackBinaryCollection(GetKey());
        if (!collection) {
            return std::nullopt;
        }
        const auto document = collection->FindOne(SpecDBExtension::GameFilter(environment, platform));
        if (!document) {
            return std::nullopt;
        }
        return DBSpecGameMsgPackBinary::FromDocument(*document).BinaryData;
    });
}

std::optional<std::string> SpecDataResourceLoader::GetLevelData(SpecEnvironment environment, const std::string& group,
                                                                const std::string& levelId) {
    if (group.empty() || levelId.empty()) {
        return std::nullopt;
    }
    return GuardedQuery("GetLevelData", std::optional<std::string>(), [&] {
        const auto collection = loader_->GetLevelDataBinaryCollection(GetKey());
        return SpecDBExtension::GetLevelData(Ptr(collection), environment, group, levelId);
    });
}

LevelVersionMap SpecDataResourceLoader::GetAllLevelDataVersion(SpecEnvironment environment) {
    return GuardedQuery("GetAllLevelDataVersion", LevelVersionMap(), [&] {
        const auto collection = loader_->GetLevelDataCollection(GetKey());
        return SpecDBExtension::GetAllLevelDataVersion(Ptr(collection), environment);
    });
}

LevelIdVersionMap SpecDataResourceLoader::GetAllLevelDataVersionByGroup(SpecEnvironment environment,
                                                                        const std::string& group) {
    if (group.empty()) {
        return {};
    }
    return GuardedQuery("GetAllLevelDataVersionByGroup", LevelIdVersionMap(), [&] {
        const auto collection = loader_->GetLevelDataCollection(GetKey());
        return SpecDBExtension::GetAllLevelDataVersionByGroup(Ptr(collection), environment, group);
    });
}

int32_t SpecDataResourceLoader::GetAllLevelDataCountByGroup(SpecEnvironment environment, const std::string& group) {
    if (group.empty()) {
        return 0;
    }
    return GuardedQuery("GetAllLevelDataCountByGroup", 0, [&] {
        const auto collection = loader_->GetLevelDataCollection(GetKey());
        return SpecDBExtension::GetAllLevelDataCountByGroup(Ptr(collection), environment, group);
    });
}

int32_t SpecDataResourceLoader::GetLevelDataVersion(SpecEnvironment environment, const std::string& group,
                                                    const std::string& levelId) {
    if (group.empty() || levelId.empty()) {
        return 0;
    }
    return GuardedQuery("GetLevelDataVersion", 0, [&] {
        const auto collection = loader_->GetLevelDataCollection(GetKey());
        return SpecDBExtension::GetLevelDataVersion(Ptr(collection), environment, group, levelId);
    });
}

std::vector<std::string> SpecDataResourceLoader::GetAllLevelIdByGroup(SpecEnvironment environment,
                                                                      const std::string& group) {
    std::vector<std::string> ids;
    const std::string prefix = std::string(SpecEnvironmentName(environment)) + ":" + group;
    const platform::io::DocumentId lower{prefix + ":"};
    const platform::io::DocumentId upper{prefix + ";"};
    try {
        const auto collection = loader_->GetLevelDataCollection(GetKey());
        if (!collection) {
            return ids;
        }
        for (const auto& id : collection->FindIdsInRange(lower, upper)) {
            const std::string text = platform::io::DocumentIdToString(id);
            const size_t colon = text.rfind(':');
            ids.push_back(colon == std::string::npos ? text : text.substr(colon + 1));
        }
    } catch (const platform::io::DocumentStoreError& error) {
        cb::log::Error(std::string("[SpecDataResourceLoader] GetAllLevelIdByGroup failed: ") + error.what());
    }
    return ids;
}

}  // namespace cb::tables
