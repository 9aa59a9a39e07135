/*
 * Declares the client for the error code list, pairing the interface call with a Core method that
 * yields the bare response.
 */
#pragma once
// GET "api/dev/error/codes", secured.

#include "net/api/clients/IDev_ErrorClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

class Dev_ErrorClient final : public ApiClientBase, public IDev_ErrorClient {
public:
    using ApiClientBase::ApiClientBase;

    static const OperationShape Codes;

    platform::async::Task<ApiResultOf<DevErrorCodeListResponse>> CodesAsync(platform::async::CancellationToken token = {}) override;

    // Same response type as CodesAsync, without the ApiResultOf around it.
    platform::async::Task<DevErrorCodeListResponse> CodesCoreAsync(platform::async::CancellationToken token = {});
};

}  // namespace cb::net::api
