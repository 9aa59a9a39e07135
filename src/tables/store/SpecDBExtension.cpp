#include "tables/store/SpecDBExtension.h"

#include <limits>

#include "core/lz4/LZ4SizePrefixedBlock.h"
#include "tables/store/RecordFields.h"

namespace cb::tables {

using platform::io::Filter;
using platform::io::Value;

namespace {
using detail::EnumValue;

Filter LevelGroupFilter(SpecEnvironment environment, const std::string& group) {
    return Filter().Eq("Environment", EnumValue(environment)).Eq("Group", Value{group});
}

int32_t ClampCount(int64_t count) {
    return count > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                       : static_cast<int32_t>(count);
}
}  // namespace

Filter SpecDBExtension::SpecFilter(SpecEnvironment environment, SpecType type,
                                   const std::optional<std::string>& subType) {
    Filter filter;
    filter.Eq("Environment", EnumValue(environment)).Eq("Type", EnumValue(type));
    if (subType) {
        filter.Eq("SubType", Value{*subType});
    } else {
        filter.IsNull("SubType");
    }
    return filter;
}

Filter SpecDBExtension::GameFilter(SpecEnvironment environment, SpecPlatform platform) {
    return Filter().Eq("Environment", EnumValue(environment)).Eq("Platform", EnumValue(platform));
}

std::optional<DBSpecInfo> SpecDBExtension::FindFirstSpecInfo(const platform::io::Collection* specInfo, const Filter& filter) {
    if (specInfo == nullptr) {
        return std::nullopt;
    }
    const auto document = specInfo->FindOne(filter);
    return document ? std::optional<DBSpecInfo>(DBSpecInfo::FromDocument(*document)) : std::nullopt;
}

std::optional<DBSpecGameMsgPackInfo> SpecDBExtension::FindFirstGameInfo(const platform::io::Collection* gameInfo,
                                                                        const Filter& filter) {
    if (gameInfo == nullptr) {
        return std::nullopt;
    }
    const auto document = gameInfo->FindOne(filter);
    return document ? std::optional<DBSpecGameMsgPackInfo>(DBSpecGameMsgPackInfo::FromDocument(*document))
                    : std::nullopt;
}

int32_t SpecDBExtension::GetSpecInfoVersion(const platform::io::Collection* specInfo, const Filter& filter) {
    const auto record = FindFirstSpecInfo(specInfo, filter);
    return record ? record->Version : 0;
}

int32_t SpecDBExtension::GetGameInfoVersion(const platform::io::Collection* gameInfo, const Filter& filter) {
    const auto record = FindFirstGameInfo(gameInfo, filter);
    return record ? record->Version : 0;
}

std::optional<std::string> SpecDBExtension::GetLevelData(const platform::io::Collection* levelBinary,
                                                         SpecEnvironment environment, const std::string& group,
                                                         const std::string& levelId) {
    if (levelBinary == nullptr || group.empty() || levelId.empty()) {
        return std::nullopt;
    }
    const auto document = levelBinary->FindById(platform::io::DocumentId{DBLevelDataBinary::GenId(environment, group, levelId)});
    if (!document) {
        return std::nullopt;
    }
    const DBLevelDataBinary record = DBLevelDataBinary::FromDocument(*document);
    if (record.BinaryData.empty()) {
        return std::nullopt;
    }
    return core::LZ4SizePrefixedBlock::DecompressToUtf8String(record.BinaryData);
}

LevelVersionMap SpecDBExtension::GetAllLevelDataVersion(const platform::io::Collection* levelInfo,
                                                        SpecEnvironment environment) {
    LevelVersionMap versions;
    if (levelInfo == nullptr) {
        return versions;
    }
    for (const auto& document : levelInfo->Find(Filter().Eq("Environment", EnumValue(environment)))) {
        const DBLevelDataInfo record = DBLevelDataInfo::FromDocument(document);
        versions[LevelKey{record.Group, record.LevelId}] = record.PatchCount;
    }
    return versions;
}

LevelIdVersionMap SpecDBExtension::GetAllLevelDataVersionByGroup(const platform::io::Collection* levelInfo,
                                                                 SpecEnvironment environment,
                                                                 const std::string& group) {
    LevelIdVersionMap versions;
    if (levelInfo == nullptr || group.empty()) {
        return versions;
    }
    for (const auto& document : levelInfo->Find(LevelGroupFilter(environment, group))) {
        const DBLevelDataInfo record = DBLevelDataInfo::FromDocument(document);
        versions[record.LevelId] = record.PatchCount;
    }
    return versions;
}

int32_t SpecDBExtension::GetAllLevelDataCountByGroup(const platform::io::Collection* levelInfo, SpecEnvironment environment,
                                                     const std::string& group) {
    if (levelInfo == nullptr || group.empty()) {
        return 0;
    }
    return ClampCount(levelInfo->Count(LevelGroupFilter(environment, group)));
}

int32_t SpecDBExtension::GetLevelDataVersion(const platform::io::Collection* levelInfo, SpecEnvironment environment,
                                             const std::string& group, const std::string& levelId) {
    if (levelInfo == nullptr || group.empty() || levelId.empty()) {
        return 0;
    }
    const auto document = levelInfo->FindById(platform::io::DocumentId{DBLevelDataInfo::GenId(environment, group, levelId)});
    return document ? DBLevelDataInfo::FromDocument(*document).PatchCount : 0;
}

}  // namespace cb::tables
