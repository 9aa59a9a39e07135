#pragma once
// GET "api/dev/error/codes", secured.

#include "net/api/clients/IDev_ErrorClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

class Dev_ErrorClient final : public ApiClientBase, public IDev_ErrorClient {
public:
    using ApiClientBase::ApiClientBase;

    static const OperationShape Codes;

    async::Task<ApiResultOf<DevErrorCodeListResponse>> CodesAsync(async::CancellationToken token = {}) override;

    async::Task<DevErrorCodeListResponse> CodesCoreAsync(async::CancellationToken token = {});
};

}  // namespace cb::net::api
