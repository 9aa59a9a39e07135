#pragma once
// The game-table area: the game tables ("data"), the language table and the further tables ("etc"), each whole or in
// chunks. The game downloads the game tables and the language table whole.

#include <optional>
#include <string>
#include <vector>

#include "net/api/records/SpecRecords.h"
#include "net/common/ApiResult.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::net::api {

class ISpecClient {
public:
    virtual ~ISpecClient() = default;
    virtual platform::async::Task<ApiResultOf<SpecDataResponse>> GetLanguageDataAsync(SpecGetRequest* request,
                                                                            platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<SpecChunkListResponse>> GetLanguageDataChunksAsync(
        SpecChunkRequest* request, platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<SpecDataResponse>> GetEtcSpecDataAsync(SpecGetRequest* request,
                                                                           platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<SpecChunkListResponse>> GetEtcSpecDataChunksAsync(
        SpecChunkRequest* request, platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<SpecDataResponse>> GetSpecDataAsync(SpecGetRequest* request,
                                                                        platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<SpecChunkListResponse>> GetSpecDataChunksAsync(
        SpecChunkRequest* request, platform::async::CancellationToken token = {}) = 0;
};

}  // namespace cb::net::api
