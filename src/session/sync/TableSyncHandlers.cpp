/*
 * Brings the game tables and the language table to a requested version, downloading through one
 * shared helper only when the cache does not serve. The game step hands a payload to the loader
 * first and caches it only after the loader accepts it. The language step caches the decoded text,
 * falls back to the cached table when it has no new text, and then hands the result to the
 * applier. Both handlers hold the cache by reference, so it must outlive them and their running
 * tasks.
 */
#include "session/sync/TableSyncHandlers.h"

#include <fmt/format.h>

#include "net/api/clients/ISpecClient.h"
#include "platform/base/Log.h"
#include "session/gate/NetGate.h"
#include "tables/store/IRuntimeSpecDataCache.h"

namespace cb::session {

namespace {

using Download = std::function<platform::async::Task<net::ApiResultOf<net::api::SpecDataResponse>>(net::api::ISpecClient&,
                                                                                        net::api::SpecGetRequest*)>;

// One table download through the gate (a Read that may reconnect, no session recovery).
platform::async::Task<NetCallResultOf<net::api::SpecDataResponse>> DownloadAsync(const NetSessionClients& clients, int32_t version,
                                                                       Download download, platform::async::CancellationToken ct,
                                                                       const char* caller) {
    // The request and the download function live in this coroutine's frame, which lasts until the
    // gated call is finished. That is why the lambda may capture them by reference and hand out a
    // pointer to the request. The clients come by reference too, from the handler that awaits this
    // task.
    net::api::SpecGetRequest request;
    request.Version = version;
    NetGate::CallOf<net::api::SpecDataResponse> call = [&clients, &request, &download]() {
        net::api::ISpecClient* client = clients.Spec ? clients.Spec() : nullptr;
        if (!client) {
            return platform::async::Task<net::ApiResultOf<net::api::SpecDataResponse>>::FromException(
                NotStartedFailure());
        }
        // Runs only with a client present; the download function picks the endpoint, so both
        // tables share this path.
        return download(*client, &request);
    };
    platform::async::Task<NetCallResultOf<net::api::SpecDataResponse>> gated =
        NetGate::RunAsync<net::api::SpecDataResponse>(call, NetCallKind::Read, false, false, true, ct, caller);
    co_return co_await std::move(gated);
}

bool Started(const NetSessionClients& clients) { return clients.IsStarted && clients.IsStarted(); }

}  // namespace

// The loader must be set: it is called without a test, and an empty std::function would throw and
// end the sync as Error. The language applier, by contrast, may be empty.
SpecSyncHandler::SpecSyncHandler(tables::IRuntimeSpecDataCache& cache, Loader load, NetSessionClients clients)
    : cache_(cache), load_(std::move(load)), clients_(std::move(clients)) {}

platform::async::Task<SpecSyncHandler::SyncResult> SpecSyncHandler::SyncGameSpecAsync(int32_t specVersion,
                                                                            platform::async::CancellationToken ct) {
    // Tested before the version and the cache, so a client that is not started gives Error even
    // for version 0 or a version already cached.
    if (!Started(clients_)) {
        log::Warning("[SpecSync] NetClientManager가 시작되지 않았습니다.");
        co_return SyncResult{SyncOutcome::Error, NetBlock::None};
    }
    if (specVersion == 0) co_return SyncResult{SyncOutcome::Skipped, NetBlock::None};
    try {
        // With version 7 requested and 7 cached, the cached payload is loaded and no request is
        // made; with 6 cached, the download follows. A cached payload that is missing or does not
        // load also falls through to the download.
        if (cache_.GetSpecGameVersion(tables::SpecDataSource::All) == specVersion) {
            const auto local = cache_.GetSpecGame(tables::SpecDataSource::All);
            if (local && load_(specVersion, *local)) co_return SyncResult{};
            log::Warning(fmt::format("[SpecSync] 캐시 Spec 로드 실패(version {}) — 서버에서 다시 받는다.", specVersion));
        }
        Download download = [ct](net::api::ISpecClient& client, net::api::SpecGetRequest* request) {
            return client.GetSpecDataAsync(request, ct);
        };
        platform::async::Task<NetCallResultOf<net::api::SpecDataResponse>> fetch =
            DownloadAsync(clients_, specVersion, download, ct, "SyncGameSpecAsync");
        const NetCallResultOf<net::api::SpecDataResponse> result = co_await std::move(fetch);
        // A successful call without a value or without data is treated like a failed download.
        if (result.IsSuccess() && result.Value && result.Value->Data) {
            const std::vector<uint8_t>& payload = *result.Value->Data;
            // The load must precede the save: a payload cached first would be found again at the
            // next sync although the tables refuse it. The reference stays valid because result
            // lives to the end of this block.
            if (!load_(specVersion, payload)) {
                log::Warning("[SpecSync] Spec 로드 실패 — 캐시하지 않는다.");
                co_return SyncResult{SyncOutcome::Error, NetBlock::None};
            }
            cache_.SaveSpecGame(specVersion, payload);
            co_return SyncResult{};
        }
        log::Warning(fmt::format("[SpecSync] Spec 다운로드 실패({})", result.ErrorType.value_or("")));
        co_return SyncResult{SyncOutcome::Error, result.Block};
    } catch (const std::exception& e) {
        log::Warning(fmt::format("[SpecSync] 예외: {}, 로컬 데이터 사용", e.what()));
        co_return SyncResult{SyncOutcome::Error, NetBlock::None};
    }
}

LanguageSyncHandler::LanguageSyncHandler(tables::IRuntimeSpecDataCache& cache, Applier apply, NetSessionClients clients)
    : cache_(cache), apply_(std::move(apply)), clients_(std::move(clients)) {}

platform::async::Task<LanguageSyncHandler::SyncOutcome> LanguageSyncHandler::SyncLanguageAsync(int32_t languageVersion,
                                                                               platform::async::CancellationToken ct) {
    try {
        std::string json;
        // Version 0 and a version equal to the cached one both skip the download and go straight
        // to the cached table.
        if (languageVersion != 0 && languageVersion != cache_.GetSpecLanguageVersion(tables::SpecDataSource::All)) {
            // Not an error here, unlike in SyncGameSpecAsync: the text stays empty and the
            // fallback below takes over.
            if (!Started(clients_)) {
                log::Warning("[LangSync] NetClientManager가 시작되지 않았습니다. 캐시 데이터 사용");
            } else {
                Download download = [ct](net::api::ISpecClient& client, net::api::SpecGetRequest* request) {
                    return client.GetLanguageDataAsync(request, ct);
                };
                platform::async::Task<NetCallResultOf<net::api::SpecDataResponse>> fetch =
                    DownloadAsync(clients_, languageVersion, download, ct, "SyncLanguageAsync");
                const NetCallResultOf<net::api::SpecDataResponse> result = co_await std::move(fetch);
                if (result.IsSuccess() && result.Value && result.Value->Data) {
                    std::string decoded = result.Value->GetDataAsString();
                    if (decoded.empty()) {
                        log::Warning("[LangSync] 언어 데이터 디코드 실패, 캐시 데이터 사용");
                    } else {
                        // A failed save costs only the cache entry; the new text is still applied.
                        // The move has to come after the save, which reads the same string.
                        if (!cache_.SaveSpecLanguage(languageVersion, decoded)) {
                            log::Warning("[LangSync] 언어 데이터 캐시 저장 실패");
                        }
                        json = std::move(decoded);
                    }
                } else {
                    log::Warning(fmt::format("[LangSync] 언어 데이터 다운로드 실패({}), 캐시 데이터 사용",
                                             result.ErrorType.value_or("")));
                }
            }
        }
        // Every branch above that brought no new text meets here: no download needed, client not
        // started, failed download or empty decode. Ok therefore means that some table was
        // applied, not that the requested version was reached. Skipped means there was no text at
        // all.
        if (json.empty()) json = cache_.GetSpecLanguage(tables::SpecDataSource::All).value_or("");
        if (json.empty()) co_return SyncOutcome::Skipped;
        if (apply_) {
            // The applier gets a reference to json, which stays alive in this frame until the
            // awaited task ends.
            platform::async::Task<void> applied = apply_(json);
            co_await std::move(applied);
        }
        co_return SyncOutcome::Ok;
    } catch (const std::exception& e) {
        log::Warning(fmt::format("[LangSync] 예외: {}, 캐시/빌트인 데이터 사용", e.what()));
        co_return SyncOutcome::Error;
    }
}

}  // namespace cb::session
