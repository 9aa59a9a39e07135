/*
 * Binds the analyze log route to the shared exchange helpers: LogAsync runs LogCoreAsync and
 * reports its outcome as an ApiResult, while the core call sends the body as the Log shape
 * describes and yields no data.
 */
#include "net/api/clients/AnalyzeClient.h"

namespace cb::net::api {

namespace {

constexpr DocumentedStatus AnalyzeLogErrors[] = {Unauthorized401, Forbidden403, InternalError500};

}  // namespace

const OperationShape AnalyzeClient::Log{"POST", "api/analyze/log", 200, {}, AnalyzeLogErrors};

platform::async::Task<ApiResult> AnalyzeClient::LogAsync(AnalyzeLogRequest* body, platform::async::CancellationToken token) {
    return RunWithoutDataAsync([this, body, token]() mutable { return LogCoreAsync(body, token); });
}

platform::async::Task<void> AnalyzeClient::LogCoreAsync(AnalyzeLogRequest* body, platform::async::CancellationToken token) {
    return BodyExchangeWithoutDataAsync(Log, body, std::move(token));
}

}  // namespace cb::net::api
