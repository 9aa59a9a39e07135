/*
 * Describes each auth route as a constant shape and sends calls through the shared exchange
 * helpers of the base class. A call enters through a public Async method, which wraps the matching
 * Core method in a lambda and gives it to RunForResultAsync or, where no data comes back, to
 * RunWithoutDataAsync. The Core method then picks the exchange helper: one for routes with a body,
 * one for routes without, each with a variant that returns no data. The error tables only document
 * statuses; no method here branches on them.
 */
#include "net/api/clients/AuthClient.h"

namespace cb::net::api {

namespace {

// These shared texts keep the restore, create and authenticate tables in step, because all three
// accept the same login proof. An edit here changes each table that uses the text.
constexpr std::string_view VessikInvalid =
    "Vessik proof 서명·복호화·만료 검증 실패\n\n"
    "errorType: VESSIK_AUTH_INVALID (Vessik login payload is invalid.)";
constexpr std::string_view BodyTooLarge = "인증 요청 본문 상한 초과";
constexpr std::string_view RateLimited =
    "Vessik 로그인 시도 상한 초과\n\n"
    "errorType: VESSIK_AUTH_RATE_LIMITED (Vessik login rate limit exceeded.)";
// Stands in the 500 entry of the routes that check the login proof, where the other tables use the
// general InternalError500.
constexpr std::string_view ConfigInvalid =
    "Vessik 서버 검증 설정 오류\n\n"
    "errorType: VESSIK_AUTH_CONFIG_INVALID (Vessik login configuration is missing or invalid.)";
constexpr std::string_view NoSessionUid = "세션 UID 없음";

// An entry holds a status and its description, with an optional body kind as a third value. Names
// such as Unauthorized401 are ready-made entries shared between tables.
constexpr DocumentedStatus AuthVerifyErrors[] = {
    {400, "입력 값 검증 실패 또는 유효하지 않은 토큰"}, Unauthorized401, Forbidden403, InternalError500};

// The 400 entry covers several error types, among them an account already deleted for good and one
// that was never unregistered. It names no body kind, unlike the 400 of create and authenticate.
constexpr DocumentedStatus AuthRestoreErrors[] = {
    {400,
     "입력 값 검증 실패 / 영구 삭제되어 복구 불가"
     "(USER_ALREADY_PURGED) / 탈퇴 신청 상태가 아님(USER_NOT_UNREGISTERED)\n\n"
     "errorType: AUTH_PLATFORM_CREDENTIAL_INVALID (Auth platform credential is invalid.), "
     "AUTH_PLATFORM_VERIFICATION_REQUIRED (Auth platform requires server-side verification.), "
     "USER_ALREADY_PURGED (User is already permanently deleted.), USER_NOT_UNREGISTERED (User is not unregistered.)"},
    {401, VessikInvalid},
    Forbidden403,
    {404, "사용자 정보 없음"},
    {413, BodyTooLarge},
    {429, RateLimited},
    {500, ConfigInvalid}};

// There is no 400 entry, in line with a route that takes no request body. A lost session is the
// 404 case.
constexpr DocumentedStatus AuthRefreshErrors[] = {
    Unauthorized401, Forbidden403, {404, "세션 정보 없음"}, InternalError500};

// Two conflicts are kept apart by status: a platform account held by a user pending deletion gives
// 400 with the purge schedule, while one held by another active user gives 409. The first calls
// for offering a restore before the switch is confirmed.
constexpr DocumentedStatus AuthCreateErrors[] = {
    {400,
     "입력 값 검증 실패 또는 errorType=AUTH_PLATFORM_CONFLICT_USER_INACTIVE:\n"
     "연동 대상 플랫폼이 탈퇴(soft delete) 예정 계정에 "
     "점유됨 — 표준 에러 필드 + purgeSchedule(영구 삭제 "
     "일정) 동봉 (UserInactiveResponse).\n"
     "클라이언트는 전환 확정 전에 복구(restore)를 "
     "유도해야 한다.\n\n"
     "errorType: AUTH_PLATFORM_CREDENTIAL_INVALID (Auth platform credential is invalid.), "
     "AUTH_PLATFORM_VERIFICATION_REQUIRED (Auth platform requires server-side verification.), "
     "AUTH_PLATFORM_CONFLICT_USER_INACTIVE (Auth platform is owned by an inactive (pending-deletion) account.)",
     ErrorBodyKind::UserInactiveResponse},
    {401, VessikInvalid},
    Forbidden403,
    {409,
     "플랫폼 계정 충돌 (이미 다른 활성 사용자에 "
     "등록됨, errorType=AUTH_PLATFORM_CONFLICT)\n\nerrorType: AUTH_PLATFORM_CONFLICT (Auth platform conflict.)"},
    {413, BodyTooLarge},
    {429, RateLimited},
    {500, ConfigInvalid}};

// The body kind applies to the whole 400 status, but the purge schedule comes only with
// USER_INACTIVE. A banned user or a stale timestamp also arrives as 400, so check the error type
// before reading the schedule.
constexpr DocumentedStatus AuthAuthenticateErrors[] = {
    {400,
     "인증 자료 오류 또는 탈퇴 예정 계정. USER_INACTIVE이면 "
     "purgeSchedule을 함께 반환합니다.\n\n"
     "errorType: AUTH_PLATFORM_CREDENTIAL_INVALID (Auth platform credential is invalid.), "
     "AUTH_PLATFORM_VERIFICATION_REQUIRED (Auth platform requires server-side verification.), "
     "USER_BANNED (User is banned.), USER_INACTIVE (User is inactive.), "
     "AUTH_STALE_CLIENT_TIMESTAMP (Client timestamp is stale.)",
     ErrorBodyKind::UserInactiveResponse},
    {401, VessikInvalid},
    Forbidden403,
    {413, BodyTooLarge},
    {429, RateLimited},
    {500, ConfigInvalid}};

constexpr DocumentedStatus AuthListErrors[] = {Unauthorized401, Forbidden403, {404, NoSessionUid}, InternalError500};

// Unregistering twice is a documented 400, so a repeated call is not a silent success.
constexpr DocumentedStatus AuthUnregisterErrors[] = {{400, "이미 탈퇴 처리된 사용자"},
                                                     Unauthorized401,
                                                     Forbidden403,
                                                     {404, "사용자 또는 세션 정보 없음"},
                                                     InternalError500};

constexpr DocumentedStatus AuthDeleteErrors[] = {Unauthorized401, Forbidden403, {404, NoSessionUid}, InternalError500};

}  // namespace

// The shape values are the verb, the path, the expected success status, the name of the response
// type and the error table.
const OperationShape AuthClient::VerifyFacebookOidcToken{"POST", "api/auth/verify-facebook-oidc", 200,
                                                         VerifyFacebookOidcTokenResponse::RecordName, AuthVerifyErrors};
// The empty response name goes with RestoreCoreAsync, which uses the exchange that returns no
// data.
const OperationShape AuthClient::Restore{"POST", "api/auth/restore", 200, {}, AuthRestoreErrors};
const OperationShape AuthClient::Refresh{"POST", "api/auth/refresh", 200, AuthenticateResponse::RecordName,
                                         AuthRefreshErrors};
// The one auth route whose success status is 201 instead of 200. Its response is kept as generic
// JSON, not as a named record.
const OperationShape AuthClient::Create{"POST", "api/auth/create", 201, "JsonValue", AuthCreateErrors};
const OperationShape AuthClient::Authenticate{"POST", "api/auth/authenticate", 200, AuthenticateResponse::RecordName,
                                              AuthAuthenticateErrors};
// Container responses have their name written out by hand, so it must be changed together with the
// template argument in ListCoreAsync.
const OperationShape AuthClient::List{"GET", "api/auth/list", 200, "List<AuthDataResponse>", AuthListErrors};
const OperationShape AuthClient::Unregister{"DELETE", "api/auth/unregister", 200, "Dictionary<string,long>",
                                            AuthUnregisterErrors};
const OperationShape AuthClient::Delete{"DELETE", "api/auth/delete", 200, {}, AuthDeleteErrors};

platform::async::Task<ApiResultOf<VerifyFacebookOidcTokenResponse>> AuthClient::VerifyFacebookOidcTokenAsync(
    VerifyFacebookOidcTokenRequest* body, platform::async::CancellationToken token) {
    // The body is captured as a pointer and must outlive its use by the call. The token is copied
    // into the Core call, so the captured one stays intact if the lambda runs again.
    return RunForResultAsync<VerifyFacebookOidcTokenResponse>(
        [this, body, token] { return VerifyFacebookOidcTokenCoreAsync(body, token); });
}
platform::async::Task<ApiResult> AuthClient::RestoreAsync(RestoreRequest* body, platform::async::CancellationToken token) {
    return RunWithoutDataAsync([this, body, token] { return RestoreCoreAsync(body, token); });
}
platform::async::Task<ApiResultOf<AuthenticateResponse>> AuthClient::RefreshAsync(platform::async::CancellationToken token) {
    // With no request object to keep alive, the lambda depends only on this client and the token.
    return RunForResultAsync<AuthenticateResponse>([this, token] { return RefreshCoreAsync(token); });
}
platform::async::Task<ApiResultOf<JsonValue>> AuthClient::CreateAsync(CreateAuthRequest* body, platform::async::CancellationToken token) {
    return RunForResultAsync<JsonValue>([this, body, token] { return CreateCoreAsync(body, token); });
}
platform::async::Task<ApiResultOf<AuthenticateResponse>> AuthClient::AuthenticateAsync(AuthenticateRequest* body,
                                                                             platform::async::CancellationToken token) {
    return RunForResultAsync<AuthenticateResponse>([this, body, token] { return AuthenticateCoreAsync(body, token); });
}
platform::async::Task<ApiResultOf<std::vector<AuthDataResponse>>> AuthClient::ListAsync(platform::async::CancellationToken token) {
    return RunForResultAsync<std::vector<AuthDataResponse>>([this, token] { return ListCoreAsync(token); });
}
platform::async::Task<ApiResultOf<StringMap<int64_t>>> AuthClient::UnregisterAsync(platform::async::CancellationToken token) {
    return RunForResultAsync<StringMap<int64_t>>([this, token] { return UnregisterCoreAsync(token); });
}
platform::async::Task<ApiResult> AuthClient::DeleteAsync(platform::async::CancellationToken token) {
    return RunWithoutDataAsync([this, token] { return DeleteCoreAsync(token); });
}

platform::async::Task<VerifyFacebookOidcTokenResponse> AuthClient::VerifyFacebookOidcTokenCoreAsync(
    VerifyFacebookOidcTokenRequest* body, platform::async::CancellationToken token) {
    // The shape and the response type are given separately and must agree: the compiler does not
    // check that the name in the shape matches the template argument.
    return BodyExchangeAsync<VerifyFacebookOidcTokenResponse>(VerifyFacebookOidcToken, body, std::move(token));
}
platform::async::Task<void> AuthClient::RestoreCoreAsync(RestoreRequest* body, platform::async::CancellationToken token) {
    return BodyExchangeWithoutDataAsync(Restore, body, std::move(token));
}
platform::async::Task<AuthenticateResponse> AuthClient::RefreshCoreAsync(platform::async::CancellationToken token) {
    // Nothing but the shape and the token is passed, although the verb is POST.
    return PlainExchangeAsync<AuthenticateResponse>(Refresh, std::move(token));
}
platform::async::Task<JsonValue> AuthClient::CreateCoreAsync(CreateAuthRequest* body, platform::async::CancellationToken token) {
    return BodyExchangeAsync<JsonValue>(Create, body, std::move(token));
}
platform::async::Task<AuthenticateResponse> AuthClient::AuthenticateCoreAsync(AuthenticateRequest* body,
                                                                    platform::async::CancellationToken token) {
    return BodyExchangeAsync<AuthenticateResponse>(Authenticate, body, std::move(token));
}
platform::async::Task<std::vector<AuthDataResponse>> AuthClient::ListCoreAsync(platform::async::CancellationToken token) {
    return PlainExchangeAsync<std::vector<AuthDataResponse>>(List, std::move(token));
}
platform::async::Task<StringMap<int64_t>> AuthClient::UnregisterCoreAsync(platform::async::CancellationToken token) {
    // StringMap of int64_t is the counterpart of the Dictionary of string to long named in the
    // shape.
    return PlainExchangeAsync<StringMap<int64_t>>(Unregister, std::move(token));
}
platform::async::Task<void> AuthClient::DeleteCoreAsync(platform::async::CancellationToken token) {
    return PlainExchangeWithoutDataAsync(Delete, std::move(token));
}

}  // namespace cb::net::api
