#include "tables/store/RuntimeSpecDataCacheFallback.h"

namespace cb::tables {

void RuntimeSpecDataCacheFallback::Register(const SpecCacheFallback& fallback) {
    GetSpecVersion = fallback.GetSpecVersion;
    GetSpecBinary = fallback.GetSpecBinary;
    GetSpecString = fallback.GetSpecString;
    GetLevelVersion = fallback.GetLevelVersion;
    GetLevel = fallback.GetLevel;
    GetAllLevelVersionAll = fallback.GetAllLevelVersionAll;
    GetAllLevelVersionByGroup = fallback.GetAllLevelVersionByGroup;
    GetAllLevelCountByGroup = fallback.GetAllLevelCountByGroup;
    GetAllLevelIdByGroup = fallback.GetAllLevelIdByGroup;
}

SpecCacheFallback RuntimeSpecDataCacheFallback::Registered() {
    using F = RuntimeSpecDataCacheFallback;
    SpecCacheFallback f;
    f.GetSpecVersion = [](SpecType type) { return F::GetSpecVersion ? F::GetSpecVersion(type) : 0; };
    f.GetSpecBinary = [](SpecType type) {
        return F::GetSpecBinary ? F::GetSpecBinary(type) : std::optional<std::vector<uint8_t>>();
    };
    f.GetSpecString = [](SpecType type) {
        return F::GetSpecString ? F::GetSpecString(type) : std::optional<std::string>();
    };
    f.GetLevelVersion = [](const std::string& group, const std::string& levelId) {
        return F::GetLevelVersion ? F::GetLevelVersion(group, levelId) : 0;
    };
    f.GetLevel = [](const std::string& group, const std::string& levelId) {
        return F::GetLevel ? F::GetLevel(group, levelId) : std::optional<std::string>();
    };
    f.GetAllLevelVersionAll = [] { return F::GetAllLevelVersionAll ? F::GetAllLevelVersionAll() : LevelVersionMap(); };
    f.GetAllLevelVersionByGroup = [](const std::string& group) {
        return F::GetAllLevelVersionByGroup ? F::GetAllLevelVersionByGroup(group) : LevelIdVersionMap();
    };
    f.GetAllLevelCountByGroup = [](const std::string& group) {
        return F::GetAllLevelCountByGroup ? F::GetAllLevelCountByGroup(group) : 0;
    };
    f.GetAllLevelIdByGroup = [](const std::string& group) {
        return F::GetAllLevelIdByGroup ? F::GetAllLevelIdByGroup(group) : std::optional<std::vector<std::string>>();
    };
    return f;
}

}  // namespace cb::tables
