/*
 * Sends the version check, which takes no request object, by running the core method through the
 * base-class result wrapper.
 */
#include "net/api/clients/LobbyClient.h"

namespace cb::net::api {

namespace {
constexpr DocumentedStatus LobbyCheckVersionErrors[] = {Unauthorized401, Forbidden403, InternalError500};
}  // namespace

const OperationShape LobbyClient::CheckVersion{"POST", "api/lobby/check-version", 200, CheckVersionResponse::RecordName,
                                               LobbyCheckVersionErrors};

platform::async::Task<ApiResultOf<CheckVersionResponse>> LobbyClient::CheckVersionAsync(platform::async::CancellationToken token) {
    // This lambda is not mutable, so its captured token is const and is copied into the core call.
    return RunForResultAsync<CheckVersionResponse>([this, token] { return CheckVersionCoreAsync(token); });
}

platform::async::Task<CheckVersionResponse> LobbyClient::CheckVersionCoreAsync(platform::async::CancellationToken token) {
    return PlainExchangeAsync<CheckVersionResponse>(CheckVersion, std::move(token));
}

}  // namespace cb::net::api
