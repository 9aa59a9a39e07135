#include "tables/local/SpecLocalLoads.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "tables/schema/SpecGenerationInfo.h"
#include "tables/store/IRuntimeSpecDataCache.h"
#include "tables/store/SpecDataResourceLoader.h"

namespace cb::tables {
namespace {

struct LocalPayload {
    int32_t Version = 0;
    std::optional<std::vector<uint8_t>> Payload;
};

// The bindings answer database trouble with empty results; anything they still raise counts as
// an unavailable database too, so the loads keep their promise never to raise.
LocalPayload Shipped(SpecDataResourceLoader* shipped) {
    LocalPayload result;
    try {
        if (shipped != nullptr) {
            result.Version = shipped->GetSpecGameVersion();
            result.Payload = shipped->GetSpecGame();
        }
    } catch (const std::exception&) {
        result.Payload.reset();
    }
    return result;
}

LocalPayload Latest(IRuntimeSpecDataCache* cache) {
    LocalPayload result;
    try {
        if (cache != nullptr) {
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
bool LoadShipped(SpecDataResourceLoader* shipped, LoadOnce&& loadOnce) {
    if (loadOnce()) return true;
    if (shipped == nullptr) return false;
    try {
        if (!shipped->ReplaceShippedCopy()) return false;
    } catch (const std::exception&) {
        return false;
    }
    return loadOnce();
}

}  // namespace

bool LoadFromResource(SpecDataManager& manager, SpecDataResourceLoader* shipped) {
    return LoadShipped(shipped, [&] {
        const LocalPayload local = Shipped(shipped);
        static const std::vector<uint8_t> kNoPayload;
        return manager.Load(local.Version, local.Payload ? *local.Payload : kNoPayload, SpecExperiment{});
    });
}

bool LoadFromBuiltin(SpecDataManager& manager, SpecDataResourceLoader* shipped) {
    return LoadShipped(shipped, [&] { return LoadRefusingEmpty(manager, Shipped(shipped), "Built-in"); });
}

bool LoadFromLatestCache(SpecDataManager& manager, IRuntimeSpecDataCache* cache) {
    return LoadRefusingEmpty(manager, Latest(cache), "Cache");
}

}  // namespace cb::tables
