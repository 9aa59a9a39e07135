#pragma once
// The social area: register the hash of the player's phone number, discover friends among the contacts' hashes, list
// the friends. The game calls none of them.

#include <optional>
#include <string>
#include <vector>

#include "net/api/records/SocialRecords.h"
#include "net/common/ApiResult.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::net::api {

class ISocialClient {
public:
    virtual ~ISocialClient() = default;
    virtual platform::async::Task<ApiResultOf<RegisterPhoneResponse>> RegisterPhoneAsync(RegisterPhoneRequest* body,
                                                                               platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<DiscoverFriendsResponse>> DiscoverFromContactsAsync(
        DiscoverFriendsRequest* body, platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<SocialFriendListResponse>> ListFriendsAsync(
        platform::async::CancellationToken token = {}) = 0;
};

}  // namespace cb::net::api
