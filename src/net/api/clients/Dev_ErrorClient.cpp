/*
 * Fetches the error code list with a GET that takes no input, CodesAsync wrapping the bare
 * exchange of CodesCoreAsync into an ApiResultOf.
 */
#include "net/api/clients/Dev_ErrorClient.h"

namespace cb::net::api {

namespace {

// No entry for 400 or 404 here, as the three shared ones cover what is documented.
constexpr DocumentedStatus Dev_ErrorCodesErrors[] = {Unauthorized401, Forbidden403, InternalError500};

}  // namespace

const OperationShape Dev_ErrorClient::Codes{"GET", "api/dev/error/codes", 200, DevErrorCodeListResponse::RecordName,
                                            Dev_ErrorCodesErrors};

platform::async::Task<ApiResultOf<DevErrorCodeListResponse>> Dev_ErrorClient::CodesAsync(platform::async::CancellationToken token) {
    // The lambda holds its own copy of the token, so it does not depend on this method's
    // parameter.
    return RunForResultAsync<DevErrorCodeListResponse>([this, token]() mutable { return CodesCoreAsync(token); });
}

platform::async::Task<DevErrorCodeListResponse> Dev_ErrorClient::CodesCoreAsync(platform::async::CancellationToken token) {
    return PlainExchangeAsync<DevErrorCodeListResponse>(Codes, std::move(token));
}

}  // namespace cb::net::api
