#pragma once
// The social routes, all secured.

#include "net/api/clients/ISocialClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

class SocialClient final : public ApiClientBase, public ISocialClient {
public:
    using ApiClientBase::ApiClientBase;

    static const OperationShape RegisterPhone, DiscoverFromContacts, ListFriends;

    platform::async::Task<ApiResultOf<RegisterPhoneResponse>> RegisterPhoneAsync(RegisterPhoneRequest* body,
                                                                       platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<DiscoverFriendsResponse>> DiscoverFromContactsAsync(
        DiscoverFriendsRequest* body, platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<SocialFriendListResponse>> ListFriendsAsync(platform::async::CancellationToken token = {}) override;

    platform::async::Task<RegisterPhoneResponse> RegisterPhoneCoreAsync(RegisterPhoneRequest* body,
                                                              platform::async::CancellationToken token = {});
    platform::async::Task<DiscoverFriendsResponse> DiscoverFromContactsCoreAsync(DiscoverFriendsRequest* body,
                                                                       platform::async::CancellationToken token = {});
    platform::async::Task<SocialFriendListResponse> ListFriendsCoreAsync(platform::async::CancellationToken token = {});
};

}  // namespace cb::net::api
