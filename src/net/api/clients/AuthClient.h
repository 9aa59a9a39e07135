#pragma once
// The auth routes. Authenticate, restore and the Facebook check are exempt from encryption and
// signing; the others need a session. Authenticate and create read their 400 body as
// UserInactiveResponse (it may carry the purge schedule); restore and delete send no Accept and
// read no success body.

#include "net/api/clients/IAuthClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

class AuthClient final : public ApiClientBase, public IAuthClient {
public:
    using ApiClientBase::ApiClientBase;

    static const OperationShape VerifyFacebookOidcToken, Restore, Refresh, Create, Authenticate, List, Unregister,
        Delete;

    async::Task<ApiResultOf<VerifyFacebookOidcTokenResponse>> VerifyFacebookOidcTokenAsync(
        VerifyFacebookOidcTokenRequest* body, async::CancellationToken token = {}) override;
    async::Task<ApiResult> RestoreAsync(RestoreRequest* body, async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<AuthenticateResponse>> RefreshAsync(async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<JsonValue>> CreateAsync(CreateAuthRequest* body,
                                                    async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<AuthenticateResponse>> AuthenticateAsync(AuthenticateRequest* body,
                                                                     async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<std::vector<AuthDataResponse>>> ListAsync(async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<StringMap<int64_t>>> UnregisterAsync(async::CancellationToken token = {}) override;
    async::Task<ApiResult> DeleteAsync(async::CancellationToken token = {}) override;

    async::Task<VerifyFacebookOidcTokenResponse> VerifyFacebookOidcTokenCoreAsync(VerifyFacebookOidcTokenRequest* body,
                                                                                  async::CancellationToken token = {});
    async::Task<void> RestoreCoreAsync(RestoreRequest* body, async::CancellationToken token = {});
    async::Task<AuthenticateResponse> RefreshCoreAsync(async::CancellationToken token = {});
    async::Task<JsonValue> CreateCoreAsync(CreateAuthRequest* body, async::CancellationToken token = {});
    async::Task<AuthenticateResponse> AuthenticateCoreAsync(AuthenticateRequest* body,
                                                            async::CancellationToken token = {});
    async::Task<std::vector<AuthDataResponse>> ListCoreAsync(async::CancellationToken token = {});
    async::Task<StringMap<int64_t>> UnregisterCoreAsync(async::CancellationToken token = {});
    async::Task<void> DeleteCoreAsync(async::CancellationToken token = {});
};

}  // namespace cb::net::api
