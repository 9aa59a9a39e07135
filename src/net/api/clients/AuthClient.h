/*
 * Declares the client for login, account linking and account removal as pairs of methods. The
 * Async half implements IAuthClient and reports an outcome object, and the Core half does the
 * exchange and gives the bare response. Each pair shares one static shape that holds its route.
 */
#pragma once
// The auth routes. Authenticate, restore and the Facebook check are exempt from encryption and
// signing; the others need a session. Authenticate and create read their 400 body as
// UserInactiveResponse (it may carry the purge schedule); restore and delete send no Accept and
// read no success body.

#include "net/api/clients/IAuthClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

// Final, with its constructors inherited from ApiClientBase. It declares no instance fields of its
// own, so any per-client state lives in the base.
class AuthClient final : public ApiClientBase, public IAuthClient {
public:
    using ApiClientBase::ApiClientBase;

    // Constant and shared by all instances. Their definitions sit beside the error tables they
    // refer to.
    static const OperationShape VerifyFacebookOidcToken, Restore, Refresh, Create, Authenticate, List, Unregister,
        Delete;

    // Default arguments follow the static type of the call, so a call through IAuthClient uses the
    // default declared there and not this one. Keep the two equal.
    platform::async::Task<ApiResultOf<VerifyFacebookOidcTokenResponse>> VerifyFacebookOidcTokenAsync(
        VerifyFacebookOidcTokenRequest* body, platform::async::CancellationToken token = {}) override;
    // ApiResult carries no response value, which matches the void task of RestoreCoreAsync.
    platform::async::Task<ApiResult> RestoreAsync(RestoreRequest* body, platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<AuthenticateResponse>> RefreshAsync(platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<JsonValue>> CreateAsync(CreateAuthRequest* body,
                                                    platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<AuthenticateResponse>> AuthenticateAsync(AuthenticateRequest* body,
                                                                     platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<std::vector<AuthDataResponse>>> ListAsync(platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<StringMap<int64_t>>> UnregisterAsync(platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResult> DeleteAsync(platform::async::CancellationToken token = {}) override;

    // The Core methods are public but not marked override. Calling one directly skips the wrapping
    // into a result object, so the caller deals with the bare task.
    platform::async::Task<VerifyFacebookOidcTokenResponse> VerifyFacebookOidcTokenCoreAsync(VerifyFacebookOidcTokenRequest* body,
                                                                                  platform::async::CancellationToken token = {});
    platform::async::Task<void> RestoreCoreAsync(RestoreRequest* body, platform::async::CancellationToken token = {});
    platform::async::Task<AuthenticateResponse> RefreshCoreAsync(platform::async::CancellationToken token = {});
    platform::async::Task<JsonValue> CreateCoreAsync(CreateAuthRequest* body, platform::async::CancellationToken token = {});
    platform::async::Task<AuthenticateResponse> AuthenticateCoreAsync(AuthenticateRequest* body,
                                                            platform::async::CancellationToken token = {});
    platform::async::Task<std::vector<AuthDataResponse>> ListCoreAsync(platform::async::CancellationToken token = {});
    platform::async::Task<StringMap<int64_t>> UnregisterCoreAsync(platform::async::CancellationToken token = {});
    platform::async::Task<void> DeleteCoreAsync(platform::async::CancellationToken token = {});
};

}  // namespace cb::net::api
