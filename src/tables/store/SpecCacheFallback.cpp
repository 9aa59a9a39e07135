#include "tables/store/SpecCacheFallback.h"

#include <utility>

#include "tables/store/SpecDataResourceLoader.h"

namespace cb::tables {

SpecCacheFallback ShippedFallback(std::function<SpecDataResourceLoader*()> shipped) {
    using Bytes = std::vector<uint8_t>;
    SpecCacheFallback f;
    f.GetSpecVersion = [shipped](SpecType type) -> int32_t {
        auto* loader = shipped ? shipped() : nullptr;
        if (loader == nullptr) {
            return 0;
        }
        switch (type) {
            case SpecType::Game: return loader->GetSpecGameVersion();
            case SpecType::Language: return loader->GetSpecLanguageVersion();
            case SpecType::EtcSpec: return loader->GetSpecEtcVersion();
            default: return 0;
        }
    };
    f.GetSpecBinary = [shipped](SpecType type) -> std::optional<Bytes> {
        auto* loader = shipped ? shipped() : nullptr;
        if (loader == nullptr || type != SpecType::Game) {
            return std::nullopt;
        }
        return loader->GetSpecGame();
    };
    f.GetSpecString = [shipped](SpecType type) -> std::optional<std::string> {
        auto* loader = shipped ? shipped() : nullptr;
        if (loader == nullptr) {
            return std::nullopt;
        }
        switch (type) {
            case SpecType::EtcSpec: return loader->GetSpecEtc();
            case SpecType::Language: return loader->GetSpecLanguage();
            default: return std::nullopt;
        }
    };
    f.GetLevelVersion = [shipped](const std::string& group, const std::string& levelId) -> int32_t {
        auto* loader = shipped ? shipped() : nullptr;
        return loader != nullptr ? loader->GetLevelDataVersion(group, levelId) : 0;
    };
    f.GetLevel = [shipped](const std::string& group, const std::string& levelId) -> std::optional<std::string> {
        auto* loader = shipped ? shipped() : nullptr;
        return loader != nullptr ? loader->GetLevelData(group, levelId) : std::nullopt;
    };
    f.GetAllLevelVersionAll = [shipped]() -> LevelVersionMap {
        auto* loader = shipped ? shipped() : nullptr;
        return loader != nullptr ? loader->GetAllLevelDataVersion() : LevelVersionMap();
    };
    f.GetAllLevelVersionByGroup = [shipped](const std::string& group) -> LevelIdVersionMap {
        auto* loader = shipped ? shipped() : nullptr;
        return loader != nullptr ? loader->GetAllLevelDataVersionByGroup(group) : LevelIdVersionMap();
    };
    f.GetAllLevelCountByGroup = [shipped](const std::string& group) -> int32_t {
        auto* loader = shipped ? shipped() : nullptr;
        return loader != nullptr ? loader->GetAllLevelDataCountByGroup(group) : 0;
    };
    f.GetAllLevelIdByGroup = [shipped](const std::string& group) -> std::optional<std::vector<std::string>> {
        auto* loader = shipped ? shipped() : nullptr;
        if (loader == nullptr) {
            return std::nullopt;
        }
        return loader->GetAllLevelIdByGroup(group);
    };
    return f;
}

}  // namespace cb::tables
