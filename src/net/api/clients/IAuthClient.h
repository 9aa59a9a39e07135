#pragma once
// The account and login area: authenticate, link a platform account (create), list the linked
// platforms, withdraw (unregister) and take a withdrawal back (restore); the Facebook token
// check, refresh and delete are never called by the game. A request record is read and stamped
// with its request id before the call first waits; it must stay alive until then.

#include <vector>

#include "net/api/records/AuthRecords.h"
#include "net/common/ApiResult.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::net::api {

class IAuthClient {
public:
    virtual ~IAuthClient() = default;
    virtual async::Task<ApiResultOf<VerifyFacebookOidcTokenResponse>> VerifyFacebookOidcTokenAsync(
        VerifyFacebookOidcTokenRequest* body, async::CancellationToken token = {}) = 0;
    virtual async::Task<ApiResult> RestoreAsync(RestoreRequest* body, async::CancellationToken token = {}) = 0;
    virtual async::Task<ApiResultOf<AuthenticateResponse>> RefreshAsync(async::CancellationToken token = {}) = 0;
    // Succeeds only on 201; the data is a free JSON value.
    virtual async::Task<ApiResultOf<JsonValue>> CreateAsync(CreateAuthRequest* body,
                                                            async::CancellationToken token = {}) = 0;
    virtual async::Task<ApiResultOf<AuthenticateResponse>> AuthenticateAsync(AuthenticateRequest* body,
                                                                             async::CancellationToken token = {}) = 0;
    virtual async::Task<ApiResultOf<std::vector<AuthDataResponse>>> ListAsync(async::CancellationToken token = {}) = 0;
    virtual async::Task<ApiResultOf<StringMap<int64_t>>> UnregisterAsync(async::CancellationToken token = {}) = 0;
    virtual async::Task<ApiResult> DeleteAsync(async::CancellationToken token = {}) = 0;
};

}  // namespace cb::net::api
