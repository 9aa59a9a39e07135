#include "tables/local/SpecLocalLoads.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "tables/schema/SpecGenerationInfo.h"
#include "tables/store/RuntimeSpecDataCache.h"
#include "tables/store/SpecDataResourceLoader.h"

namespace cb::tables {
namespace {

struct LocalPayload {
    int32_t Version = 0;
    std::optional<std::vector<uint8_t>> Payload;
};

// The bindings answer database trouble with empty results; anything they still raise counts as
// an unavailable database too, so the loads keep their promise never to raise.
LocalPayload Shipped() {
    LocalPayload result;
    try {
        if (auto* loader = SpecDataResourceLoader::Instance()) {
            result.Version = loader->GetSpecGameVersion();
            result.Payload = loader->GetSpecGame();
        }
    } catch (const std::exception&) {
        result.Payload.reset();
    }
    return result;
}

LocalPayload Latest() {
    LocalPayload result;
    try {
        if (auto* cache = RuntimeSpecDataCache::Instance()) {
            result.Version = cache->GetSpecGameVersion(SpecDataSource::All);
            result.Payload = cache->GetSpecGame(SpecDataSource::All);
        }
    } catch (const std::exception&) {
        result.Payload.reset();
    }
    return result;
}

void LogRefused(const char* source, int32_t version) {
    cb::log::Error(std::string("[SpecDataManager] ") + source + " Spec 데이터 로드 실패 - 요청 version: " +
                   std::to_string(version) + ", 생성 SpecVersion: " +
                   std::to_string(SpecGenerationInfo::SpecVersion) +
                   ", ClusterId: " + std::string(SpecGenerationInfo::ClusterId));
}

bool LoadRefusingEmpty(SpecDataManager& manager, const LocalPayload& local, const char* source) {
    if (!local.Payload || local.Payload->empty()) {
        LogRefused(source, local.Version);
        return false;
    }
    return manager.Load(local.Version, *local.Payload, SpecExperiment{});
}

// Loads the shipped payload; when that fails, the copy in the data folder may be what is broken
// (truncated, damaged while still a database), so it is replaced from the package once and the
// load tried again.
template <class LoadOnce>
bool LoadShipped(LoadOnce&& loadOnce) {
    if (loadOnce()) return true;
    auto* loader = SpecDataResourceLoader::Instance();
    if (loader == nullptr) return false;
    try {
        if (!loader->ReplaceShippedCopy()) return false;
    } catch (const std::exception&) {
        return false;
    }
    return loadOnce();
}

}  // namespace

bool LoadFromResource(SpecDataManager& manager) {
    return LoadShipped([&] {
        const LocalPayload local = Shipped();
        static const std::vector<uint8_t> kNoPayload;
        return manager.Load(local.Version, local.Payload ? *local.Payload : kNoPayload, SpecExperiment{});
    });
}

bool LoadFromBuiltin(SpecDataManager& manager) {
    return LoadShipped([&] { return LoadRefusingEmpty(manager, Shipped(), "Built-in"); });
}

bool LoadFromLatestCache(SpecDataManager& manager) { return LoadRefusingEmpty(manager, Latest(), "Cache"); }

}  // namespace cb::tables
