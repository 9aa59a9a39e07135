#pragma once
// The game-table routes: six GETs with a query record, all exempt from encryption and signing.

#include "net/api/clients/ISpecClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

class SpecClient final : public ApiClientBase, public ISpecClient {
public:
    using ApiClientBase::ApiClientBase;

    static const OperationShape GetLanguageData, GetLanguageDataChunks, GetEtcSpecData, GetEtcSpecDataChunks,
        GetSpecData, GetSpecDataChunks;

    platform::async::Task<ApiResultOf<SpecDataResponse>> GetLanguageDataAsync(SpecGetRequest* request,
                                                                    platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<SpecChunkListResponse>> GetLanguageDataChunksAsync(
        SpecChunkRequest* request, platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<SpecDataResponse>> GetEtcSpecDataAsync(SpecGetRequest* request,
                                                                   platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<SpecChunkListResponse>> GetEtcSpecDataChunksAsync(
        SpecChunkRequest* request, platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<SpecDataResponse>> GetSpecDataAsync(SpecGetRequest* request,
                                                                platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<SpecChunkListResponse>> GetSpecDataChunksAsync(
        SpecChunkRequest* request, platform::async::CancellationToken token = {}) override;

    platform::async::Task<SpecDataResponse> GetLanguageDataCoreAsync(SpecGetRequest* request,
                                                           platform::async::CancellationToken token = {});
    platform::async::Task<SpecChunkListResponse> GetLanguageDataChunksCoreAsync(SpecChunkRequest* request,
                                                                      platform::async::CancellationToken token = {});
    platform::async::Task<SpecDataResponse> GetEtcSpecDataCoreAsync(SpecGetRequest* request, platform::async::CancellationToken token = {});
    platform::async::Task<SpecChunkListResponse> GetEtcSpecDataChunksCoreAsync(SpecChunkRequest* request,
                                                                     platform::async::CancellationToken token = {});
    platform::async::Task<SpecDataResponse> GetSpecDataCoreAsync(SpecGetRequest* request, platform::async::CancellationToken token = {});
    platform::async::Task<SpecChunkListResponse> GetSpecDataChunksCoreAsync(SpecChunkRequest* request,
                                                                  platform::async::CancellationToken token = {});
};

}  // namespace cb::net::api
