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
    virtual platform::async::Task<ApiResultOf<VerifyFacebookOidcTokenResponse>> VerifyFacebookOidcTokenAsync(
        VerifyFacebookOidcTokenRequest* body, platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResult> RestoreAsync(RestoreRequest* body, platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<AuthenticateResponse>> RefreshAsync(platform::async::CancellationToken token = {}) = 0;
    // Succeeds only on 201; the data is a free JSON value.
    virtual platform::async::Task<ApiResultOf<JsonValue>> CreateAsync(CreateAuthRequest* body,
                                                            platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<AuthenticateResponse>> AuthenticateAsync(AuthenticateRequest* body,
                                                                             platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<std::vector<AuthDataResponse>>> ListAsync(platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<StringMap<int64_t>>> UnregisterAsync(platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResult> DeleteAsync(platform::async::CancellationToken token = {}) = 0;
};

}  // namespace cb::net::api
