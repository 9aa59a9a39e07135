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

    async::Task<ApiResultOf<SpecDataResponse>> GetLanguageDataAsync(SpecGetRequest* request,
                                                                    async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<SpecChunkListResponse>> GetLanguageDataChunksAsync(
        SpecChunkRequest* request, async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<SpecDataResponse>> GetEtcSpecDataAsync(SpecGetRequest* request,
                                                                   async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<SpecChunkListResponse>> GetEtcSpecDataChunksAsync(
        SpecChunkRequest* request, async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<SpecDataResponse>> GetSpecDataAsync(SpecGetRequest* request,
                                                                async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<SpecChunkListResponse>> GetSpecDataChunksAsync(
        SpecChunkRequest* request, async::CancellationToken token = {}) override;

    async::Task<SpecDataResponse> GetLanguageDataCoreAsync(SpecGetRequest* request,
                                                           async::CancellationToken token = {});
    async::Task<SpecChunkListResponse> GetLanguageDataChunksCoreAsync(SpecChunkRequest* request,
                                                                      async::CancellationToken token = {});
    async::Task<SpecDataResponse> GetEtcSpecDataCoreAsync(SpecGetRequest* request, async::CancellationToken token = {});
    async::Task<SpecChunkListResponse> GetEtcSpecDataChunksCoreAsync(SpecChunkRequest* request,
                                                                     async::CancellationToken token = {});
    async::Task<SpecDataResponse> GetSpecDataCoreAsync(SpecGetRequest* request, async::CancellationToken token = {});
    async::Task<SpecChunkListResponse> GetSpecDataChunksCoreAsync(SpecChunkRequest* request,
                                                                  async::CancellationToken token = {});
};

}  // namespace cb::net::api
