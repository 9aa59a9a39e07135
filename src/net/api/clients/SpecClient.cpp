#include "net/api/clients/SpecClient.h"

namespace cb::net::api {

namespace {

constexpr DocumentedStatus SpecGetLanguageDataErrors[] = {Unauthorized401, Forbidden403, InternalError500};
constexpr DocumentedStatus SpecGetLanguageDataChunksErrors[] = {Unauthorized401, Forbidden403, InternalError500};
constexpr DocumentedStatus SpecGetEtcSpecDataErrors[] = {Unauthorized401, Forbidden403, InternalError500};
constexpr DocumentedStatus SpecGetEtcSpecDataChunksErrors[] = {Unauthorized401, Forbidden403, InternalError500};
constexpr DocumentedStatus SpecGetSpecDataErrors[] = {
    {400, "version 또는 experiments 형식 검증 실패"},
    {401,
     "non-empty experiments를 보냈지만 세션이 없거나 최신 세션이 아님 (SESSION_INVALID, SESSION_UID_MISSING, "
     "SESSION_ID_MISSING, SESSION_SUPERSEDED)"},
    Forbidden403,
    InternalError500,
    {503, "요청한 실험 스냅샷이 sticky 원장과 다르거나 DATA overlay를 완성할 수 없음"}};
constexpr DocumentedStatus SpecGetSpecDataChunksErrors[] = {
    {400, "version, startOffset 또는 experiments 형식 검증 실패"},
    {401,
     "non-empty experiments를 보냈지만 세션이 없거나 최신 세션이 아님 (SESSION_INVALID, SESSION_UID_MISSING, "
     "SESSION_ID_MISSING, SESSION_SUPERSEDED)"},
    Forbidden403,
    InternalError500,
    {503, "요청한 실험 스냅샷이 sticky 원장과 다르거나 DATA overlay를 완성할 수 없음"}};

}  // namespace

const OperationShape SpecClient::GetLanguageData{"GET", "api/spec/language", 200, SpecDataResponse::RecordName,
                                                 SpecGetLanguageDataErrors};
const OperationShape SpecClient::GetLanguageDataChunks{
    "GET", "api/spec/language/chunks", 200, SpecChunkListResponse::RecordName, SpecGetLanguageDataChunksErrors};
const OperationShape SpecClient::GetEtcSpecData{"GET", "api/spec/etc", 200, SpecDataResponse::RecordName,
                                                SpecGetEtcSpecDataErrors};
const OperationShape SpecClient::GetEtcSpecDataChunks{
    "GET", "api/spec/etc/chunks", 200, SpecChunkListResponse::RecordName, SpecGetEtcSpecDataChunksErrors};
const OperationShape SpecClient::GetSpecData{"GET", "api/spec/data", 200, SpecDataResponse::RecordName,
                                             SpecGetSpecDataErrors};
const OperationShape SpecClient::GetSpecDataChunks{"GET", "api/spec/data/chunks", 200,
                                                   SpecChunkListResponse::RecordName, SpecGetSpecDataChunksErrors};

platform::async::Task<ApiResultOf<SpecDataResponse>> SpecClient::GetLanguageDataAsync(SpecGetRequest* request,
                                                                            platform::async::CancellationToken token) {
    return RunForResultAsync<SpecDataResponse>(
        [this, request, token]() mutable { return GetLanguageDataCoreAsync(request, token); });
}

platform::async::Task<ApiResultOf<SpecChunkListResponse>> SpecClient::GetLanguageDataChunksAsync(SpecChunkRequest* request,
                                                                                       platform::async::CancellationToken token) {
    return RunForResultAsync<SpecChunkListResponse>(
        [this, request, token]() mutable { return GetLanguageDataChunksCoreAsync(request, token); });
}

platform::async::Task<ApiResultOf<SpecDataResponse>> SpecClient::GetEtcSpecDataAsync(SpecGetRequest* request,
                                                                           platform::async::CancellationToken token) {
    return RunForResultAsync<SpecDataResponse>(
        [this, request, token]() mutable { return GetEtcSpecDataCoreAsync(request, token); });
}

platform::async::Task<ApiResultOf<SpecChunkListResponse>> SpecClient::GetEtcSpecDataChunksAsync(SpecChunkRequest* request,
                                                                                      platform::async::CancellationToken token) {
    return RunForResultAsync<SpecChunkListResponse>(
        [this, request, token]() mutable { return GetEtcSpecDataChunksCoreAsync(request, token); });
}

platform::async::Task<ApiResultOf<SpecDataResponse>> SpecClient::GetSpecDataAsync(SpecGetRequest* request,
                                                                        platform::async::CancellationToken token) {
    return RunForResultAsync<SpecDataResponse>(
        [this, request, token]() mutable { return GetSpecDataCoreAsync(request, token); });
}

platform::async::Task<ApiResultOf<SpecChunkListResponse>> SpecClient::GetSpecDataChunksAsync(SpecChunkRequest* request,
                                                                                   platform::async::CancellationToken token) {
    return RunForResultAsync<SpecChunkListResponse>(
        [this, request, token]() mutable { return GetSpecDataChunksCoreAsync(request, token); });
}

platform::async::Task<SpecDataResponse> SpecClient::GetLanguageDataCoreAsync(SpecGetRequest* request,
                                                                   platform::async::CancellationToken token) {
    return QueryExchangeAsync<SpecDataResponse>(GetLanguageData, request, std::move(token));
}

platform::async::Task<SpecChunkListResponse> SpecClient::GetLanguageDataChunksCoreAsync(SpecChunkRequest* request,
                                                                              platform::async::CancellationToken token) {
    return QueryExchangeAsync<SpecChunkListResponse>(GetLanguageDataChunks, request, std::move(token));
}

platform::async::Task<SpecDataResponse> SpecClient::GetEtcSpecDataCoreAsync(SpecGetRequest* request,
                                                                  platform::async::CancellationToken token) {
    return QueryExchangeAsync<SpecDataResponse>(GetEtcSpecData, request, std::move(token));
}

platform::async::Task<SpecChunkListResponse> SpecClient::GetEtcSpecDataChunksCoreAsync(SpecChunkRequest* request,
                                                                             platform::async::CancellationToken token) {
    return QueryExchangeAsync<SpecChunkListResponse>(GetEtcSpecDataChunks, request, std::move(token));
}

platform::async::Task<SpecDataResponse> SpecClient::GetSpecDataCoreAsync(SpecGetRequest* request,
                                                               platform::async::CancellationToken token) {
    return QueryExchangeAsync<SpecDataResponse>(GetSpecData, request, std::move(token));
}

platform::async::Task<SpecChunkListResponse> SpecClient::GetSpecDataChunksCoreAsync(SpecChunkRequest* request,
                                                                          platform::async::CancellationToken token) {
    return QueryExchangeAsync<SpecChunkListResponse>(GetSpecDataChunks, request, std::move(token));
}

}  // namespace cb::net::api
