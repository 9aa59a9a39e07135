#pragma once
// POST "api/analyze/log", exempt from encryption and signing; reads no success body.

#include "net/api/clients/IAnalyzeClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

class AnalyzeClient final : public ApiClientBase, public IAnalyzeClient {
public:
    using ApiClientBase::ApiClientBase;

    static const OperationShape Log;

    platform::async::Task<ApiResult> LogAsync(AnalyzeLogRequest* body, platform::async::CancellationToken token = {}) override;

    platform::async::Task<void> LogCoreAsync(AnalyzeLogRequest* body, platform::async::CancellationToken token = {});
};

}  // namespace cb::net::api
