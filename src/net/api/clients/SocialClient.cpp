#include "net/api/clients/SocialClient.h"

namespace cb::net::api {

namespace {

constexpr DocumentedStatus SocialRegisterPhoneErrors[] = {{400, "해시 형식 오류 (64자리 hex string 아님)"},
                                                          Unauthorized401,
                                                          Forbidden403,
                                                          {409, "다른 계정에 이미 등록된 전화번호"},
                                                          InternalError500};
constexpr DocumentedStatus SocialDiscoverFromContactsErrors[] = {
    {400, "입력값 검증 실패 (빈 목록, 500건 초과, 해시 형식 오류)"}, Unauthorized401, Forbidden403, InternalError500};
constexpr DocumentedStatus SocialListFriendsErrors[] = {Unauthorized401, Forbidden403, InternalError500};

}  // namespace

const OperationShape SocialClient::RegisterPhone{"POST", "api/social/phone", 200, RegisterPhoneResponse::RecordName,
                                                 SocialRegisterPhoneErrors};
const OperationShape SocialClient::DiscoverFromContacts{
    "POST", "api/social/contacts/discover", 200, DiscoverFriendsResponse::RecordName, SocialDiscoverFromContactsErrors};
const OperationShape SocialClient::ListFriends{"GET", "api/social/friends", 200, SocialFriendListResponse::RecordName,
                                               SocialListFriendsErrors};

platform::async::Task<ApiResultOf<RegisterPhoneResponse>> SocialClient::RegisterPhoneAsync(RegisterPhoneRequest* body,
                                                                                 platform::async::CancellationToken token) {
    return RunForResultAsync<RegisterPhoneResponse>(
        [this, body, token]() mutable { return RegisterPhoneCoreAsync(body, token); });
}

platform::async::Task<ApiResultOf<DiscoverFriendsResponse>> SocialClient::DiscoverFromContactsAsync(
    DiscoverFriendsRequest* body, platform::async::CancellationToken token) {
    return RunForResultAsync<DiscoverFriendsResponse>(
        [this, body, token]() mutable { return DiscoverFromContactsCoreAsync(body, token); });
}

platform::async::Task<ApiResultOf<SocialFriendListResponse>> SocialClient::ListFriendsAsync(platform::async::CancellationToken token) {
    return RunForResultAsync<SocialFriendListResponse>([this, token]() mutable { return ListFriendsCoreAsync(token); });
}

platform::async::Task<RegisterPhoneResponse> SocialClient::RegisterPhoneCoreAsync(RegisterPhoneRequest* body,
                                                                        platform::async::CancellationToken token) {
    return BodyExchangeAsync<RegisterPhoneResponse>(RegisterPhone, body, std::move(token));
}

platform::async::Task<DiscoverFriendsResponse> SocialClient::DiscoverFromContactsCoreAsync(DiscoverFriendsRequest* body,
                                                                                 platform::async::CancellationToken token) {
    return BodyExchangeAsync<DiscoverFriendsResponse>(DiscoverFromContacts, body, std::move(token));
}

platform::async::Task<SocialFriendListResponse> SocialClient::ListFriendsCoreAsync(platform::async::CancellationToken token) {
    return PlainExchangeAsync<SocialFriendListResponse>(ListFriends, std::move(token));
}

}  // namespace cb::net::api
