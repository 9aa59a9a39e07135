#pragma once
// The game tables and the language table brought up to the versions the version check named:
// from the runtime table cache (or the shipped database) when it already holds the version,
// else downloaded through the gate, loaded and cached. A payload the tables cannot load is
// never cached. The language step falls back to the cached or shipped table and never fails
// the boot.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "session/auth/NetSessionApi.h"
#include "session/gate/NetCallResult.h"

namespace cb::tables {
class IRuntimeSpecDataCache;
}

namespace cb::session {

class SpecSyncHandler {
public:
    enum class SyncOutcome : int32_t { Ok = 0, Skipped = 1, Error = 2 };
    struct SyncResult {
        SyncOutcome Status = SyncOutcome::Ok;
        NetBlock Block = NetBlock::None;
    };
    // The table manager's load of one payload (SpecManager::Load).
    using Loader = std::function<bool(int32_t version, std::span<const uint8_t> payload)>;

    SpecSyncHandler(tables::IRuntimeSpecDataCache& cache, Loader load, NetSessionClients clients);
    platform::async::Task<SyncResult> SyncGameSpecAsync(int32_t specVersion, platform::async::CancellationToken ct);

private:
    tables::IRuntimeSpecDataCache& cache_;
    Loader load_;
    NetSessionClients clients_;
};

class LanguageSyncHandler {
public:
    enum class SyncOutcome : int32_t { Ok = 0, Skipped = 1, Error = 2 };
    // Hands the language JSON to the localization (the table postprocessor's source and the
    // patch of the selected locale's loaded tables).
    using Applier = std::function<platform::async::Task<void>(const std::string& languageJson)>;

    LanguageSyncHandler(tables::IRuntimeSpecDataCache& cache, Applier apply, NetSessionClients clients);
    platform::async::Task<SyncOutcome> SyncLanguageAsync(int32_t languageVersion, platform::async::CancellationToken ct);

private:
    tables::IRuntimeSpecDataCache& cache_;
    Applier apply_;
    NetSessionClients clients_;
};

}  // namespace cb::session
