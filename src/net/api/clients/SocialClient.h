#pragma once
// The social routes, all secured.

#include "net/api/clients/ISocialClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

class SocialClient final : public ApiClientBase, public ISocialClient {
public:
    using ApiClientBase::ApiClientBase;

    static const OperationShape RegisterPhone, DiscoverFromContacts, ListFriends;

    async::Task<ApiResultOf<RegisterPhoneResponse>> RegisterPhoneAsync(RegisterPhoneRequest* body,
                                                                       async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<DiscoverFriendsResponse>> DiscoverFromContactsAsync(
        DiscoverFriendsRequest* body, async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<SocialFriendListResponse>> ListFriendsAsync(async::CancellationToken token = {}) override;

    async::Task<RegisterPhoneResponse> RegisterPhoneCoreAsync(RegisterPhoneRequest* body,
                                                              async::CancellationToken token = {});
    async::Task<DiscoverFriendsResponse> DiscoverFromContactsCoreAsync(DiscoverFriendsRequest* body,
                                                                       async::CancellationToken token = {});
    async::Task<SocialFriendListResponse> ListFriendsCoreAsync(async::CancellationToken token = {});
};

}  // namespace cb::net::api
