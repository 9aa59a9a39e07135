/*
 * Builds the table of API operations that tests run through: for each one, how to call the client,
 * which request must go out, what a success returns and which text belongs to each error status. A
 * row holds a callable taking Clients together with the expected method, target, route and body,
 * so one generic test can handle them all. Request objects are built once and stored inside their
 * callable. AllRows lists the operations client by client and then appends the rows from
 * ServerFeatureRows.
 */
#include "OperationRows.h"

#include "fixtures/net/NetFixture.h"

namespace cb::testapi {

using namespace net::api;

namespace {

// At namespace scope so that the pointers c_str() gives to rows stay valid after AllRows returns.
// The initializer needs the testnet qualifier, because the bare name would mean this constant
// itself. It is set by a function call at startup, so AllRows should run only after static
// initialization.
const std::string SessionA = testnet::SessionData(testnet::SessionA);

}  // namespace

// The documented texts are written out here on their own, so that a wrong text in a client fails.
std::vector<OperationRow> AllRows() {
    // Rows use designated initializers, which must follow the order in which OperationRow declares
    // its fields; a field that is left out takes its default. When adding a row, leave out what
    // does not apply instead of writing an empty text, as an empty Body is a statement of its own
    // in some rows.
    std::vector<OperationRow> rows;
    // The JSON expected from the GuestCredentials helper, shared by the Restore and Authenticate
    // rows. It is a local, so each row has to keep its own copy.
    const std::string platformList = R"({"authPlatformList":[{"authId":"guest-9","platform":"guest"}]})";
    // A POST without a request object: the body is stated as empty, yet a content type is still
    // expected, here with a charset, unlike the plain application/json of the rows with a request.
    // Target is the relative address with no leading slash, and Route the path with one.
    rows.push_back({.Name = "Lobby.CheckVersion",
                    .Invoke = Invoke([](Clients& c) { return c.Lobby.CheckVersionAsync(); }),
                    .Method = "POST",
                    .Target = "api/lobby/check-version",
                    .Route = "/api/lobby/check-version",
                    .Body = "",
                    .ContentType = "application/json; charset=utf-8",
                    .SuccessData = R"({"updateStatus":"NEEDLESS"})",
                    .DataName = "CheckVersionResponse",
                    .Errors = {{401, Unauthorized}, {403, Forbidden}, {500, InternalError}},
                    .Secured = false});
    // The body lists token before nonce, so the text also fixes the order in which the client
    // writes the fields. The 400 text is particular to this operation, while the other three come
    // from shared constants.
    rows.push_back({.Name = "Auth.VerifyFacebookOidcToken",
                    .Invoke = Invoke([r =
                                          [] {
                                              // Pattern used by most rows with a request: an inner
                                              // lambda fills the request and is called on the
                                              // spot, and its result is stored in the outer
                                              // closure as r. The outer lambda is mutable because
                                              // the client takes a plain pointer, and without it r
                                              // would be const. The pointer refers into the
                                              // closure, so the row's callable must stay alive
                                              // until the returned task has finished with the
                                              // request.
                                              VerifyFacebookOidcTokenRequest r{};
                                              r.Token = "t";
                                              r.Nonce = "n";
                                              return r;
                                          }()](Clients& c) mutable { return c.Auth.VerifyFacebookOidcTokenAsync(&r); }),
                    .Method = "POST",
                    .Target = "api/auth/verify-facebook-oidc",
                    .Route = "/api/auth/verify-facebook-oidc",
                    .Body = R"({"token":"t","nonce":"n"})",
                    .ContentType = "application/json",
                    .SuccessData = R"({"exp":1,"sub":"s"})",
                    .DataName = "VerifyFacebookOidcTokenResponse",
                    .Errors = {{400, "입력 값 검증 실패 또는 유효하지 않은 토큰"},
                               {401, Unauthorized},
                               {403, Forbidden},
                               {500, InternalError}},
                    .Secured = false});
    // Names no SuccessData or DataName, since a success is checked without a typed payload. In the
    // error texts, adjacent literals are joined with nothing between them, so the space at the end
    // of a piece is part of the expected text; losing one when rewrapping changes the message. The
    // two line breaks before errorType belong to the text as well.
    rows.push_back({.Name = "Auth.Restore",
                    .Invoke = Invoke([r = GuestCredentials<RestoreRequest>()](Clients& c) mutable {
                        return c.Auth.RestoreAsync(&r);
                    }),
                    .Method = "POST",
                    .Target = "api/auth/restore",
                    .Route = "/api/auth/restore",
                    .Body = platformList,
                    .ContentType = "application/json",
                    .Errors = {{400,
                                "입력 값 검증 실패 / 영구 삭제되어 복구 불가(USER_ALREADY_PURGED) / 탈퇴 신청 상태가 "
                                "아님(USER_NOT_UNREGISTERED)\n\nerrorType: AUTH_PLATFORM_CREDENTIAL_INVALID (Auth "
                                "platform credential is invalid.), AUTH_PLATFORM_VERIFICATION_REQUIRED (Auth platform "
                                "requires server-side verification.), USER_ALREADY_PURGED (User is already permanently "
                                "deleted.), USER_NOT_UNREGISTERED (User is not unregistered.)"},
                               {401,
                                "Vessik proof 서명·복호화·만료 검증 실패\n\nerrorType: VESSIK_AUTH_INVALID (Vessik "
                                "login payload is invalid.)"},
                               {403, Forbidden},
                               {404, "사용자 정보 없음"},
                               {413, "인증 요청 본문 상한 초과"},
                               {429,
                                "Vessik 로그인 시도 상한 초과\n\nerrorType: VESSIK_AUTH_RATE_LIMITED (Vessik login "
                                "rate limit exceeded.)"},
                               {500,
                                "Vessik 서버 검증 설정 오류\n\nerrorType: VESSIK_AUTH_CONFIG_INVALID (Vessik login "
                                "configuration is missing or invalid.)"}},
                    .Secured = false});
    // Empty body like Lobby.CheckVersion, but this row states no content type. The session text is
    // the same constant that Authenticate returns, so both operations must read the same
    // AuthenticateResponse shape.
    rows.push_back({.Name = "Auth.Refresh",
                    .Invoke = Invoke([](Clients& c) { return c.Auth.RefreshAsync(); }),
                    .Method = "POST",
                    .Target = "api/auth/refresh",
                    .Route = "/api/auth/refresh",
                    .Body = "",
                    .SuccessData = SessionA.c_str(),
                    .DataName = "AuthenticateResponse",
                    .Errors = {{401, Unauthorized}, {403, Forbidden}, {404, "세션 정보 없음"}, {500, InternalError}}});
    // The success status is 201 and has to be named, as it differs from the default most rows rely
    // on. The payload is read as a free JsonValue, so the test data can be an arbitrary object
    // such as one holding an array of numbers. The 400 text mixes single line breaks with the
    // double one before errorType.
    rows.push_back(
        {.Name = "Auth.Create",
         .Invoke = Invoke([r =
                               [] {
                                   CreateAuthRequest r{};
                                   // The enum member Gpgs must be written as the lower-case text
                                   // gpgs, not as a number or under its C++ name. It is the one
                                   // field set, and the expected body holds nothing besides it.
                                   r.Platform = AuthPlatform::Gpgs;
                                   return r;
                               }()](Clients& c) mutable { return c.Auth.CreateAsync(&r); }),
         .Method = "POST",
         .Target = "api/auth/create",
         .Route = "/api/auth/create",
         .Body = R"({"platform":"gpgs"})",
         .Success = 201,
         .SuccessData = R"({"linked":[1,2]})",
         .DataName = "JsonValue",
         .Errors = {
             {400,
              "입력 값 검증 실패 또는 errorType=AUTH_PLATFORM_CONFLICT_USER_INACTIVE:\n연동 대상 플랫폼이 탈퇴(soft "
              "delete) 예정 계정에 점유됨 — 표준 에러 필드 + purgeSchedule(영구 삭제 일정) 동봉 "
              "(UserInactiveResponse).\n클라이언트는 전환 확정 전에 복구(restore)를 유도해야 한다.\n\nerrorType: "
              "AUTH_PLATFORM_CREDENTIAL_INVALID (Auth platform credential is invalid.), "
              "AUTH_PLATFORM_VERIFICATION_REQUIRED (Auth platform requires server-side verification.), "
              "AUTH_PLATFORM_CONFLICT_USER_INACTIVE (Auth platform is owned by an inactive (pending-deletion) "
              "account.)"},
             {401,
              "Vessik proof 서명·복호화·만료 검증 실패\n\nerrorType: VESSIK_AUTH_INVALID (Vessik login payload is "
              "invalid.)"},
             {403, Forbidden},
             {409,
              "플랫폼 계정 충돌 (이미 다른 활성 사용자에 등록됨, errorType=AUTH_PLATFORM_CONFLICT)\n\nerrorType: "
              "AUTH_PLATFORM_CONFLICT (Auth platform conflict.)"},
             {413, "인증 요청 본문 상한 초과"},
             {429,
              "Vessik 로그인 시도 상한 초과\n\nerrorType: VESSIK_AUTH_RATE_LIMITED (Vessik login rate limit "
              "exceeded.)"},
             {500,
              "Vessik 서버 검증 설정 오류\n\nerrorType: VESSIK_AUTH_CONFIG_INVALID (Vessik login configuration is "
              "missing or invalid.)"}}});
    // Sends the same credentials as Restore but gets a session back. The 400 text differs as well,
    // listing USER_BANNED, USER_INACTIVE and AUTH_STALE_CLIENT_TIMESTAMP, and there is no 404
    // entry, so the two error lists cannot be merged.
    rows.push_back({.Name = "Auth.Authenticate",
                    .Invoke = Invoke([r = GuestCredentials<AuthenticateRequest>()](Clients& c) mutable {
                        return c.Auth.AuthenticateAsync(&r);
                    }),
                    .Method = "POST",
                    .Target = "api/auth/authenticate",
                    .Route = "/api/auth/authenticate",
                    .Body = platformList,
                    .ContentType = "application/json",
                    .SuccessData = SessionA.c_str(),
                    .DataName = "AuthenticateResponse",
                    .Errors = {{400,
                                "인증 자료 오류 또는 탈퇴 예정 계정. USER_INACTIVE이면 purgeSchedule을 함께 "
                                "반환합니다.\n\nerrorType: AUTH_PLATFORM_CREDENTIAL_INVALID (Auth platform credential "
                                "is invalid.), AUTH_PLATFORM_VERIFICATION_REQUIRED (Auth platform requires server-side "
                                "verification.), USER_BANNED (User is banned.), USER_INACTIVE (User is inactive.), "
                                "AUTH_STALE_CLIENT_TIMESTAMP (Client timestamp is stale.)"},
                               {401,
                                "Vessik proof 서명·복호화·만료 검증 실패\n\nerrorType: VESSIK_AUTH_INVALID (Vessik "
                                "login payload is invalid.)"},
                               {403, Forbidden},
                               {413, "인증 요청 본문 상한 초과"},
                               {429,
                                "Vessik 로그인 시도 상한 초과\n\nerrorType: VESSIK_AUTH_RATE_LIMITED (Vessik login "
                                "rate limit exceeded.)"},
                               {500,
                                "Vessik 서버 검증 설정 오류\n\nerrorType: VESSIK_AUTH_CONFIG_INVALID (Vessik login "
                                "configuration is missing or invalid.)"}},
                    .Secured = false});
    // The payload is a JSON array at the top level, not an object with a list inside, hence the
    // list type in DataName. The platform text gameCenter covers an enum name of two words, where
    // only the first letter is lowered.
    rows.push_back({.Name = "Auth.List",
                    .Invoke = Invoke([](Clients& c) { return c.Auth.ListAsync(); }),
                    .Method = "GET",
                    .Target = "api/auth/list",
                    .Route = "/api/auth/list",
                    .SuccessData = R"([{"authId":"a","platform":"gameCenter"}])",
                    .DataName = "List<AuthDataResponse>",
                    .Errors = {{401, Unauthorized}, {403, Forbidden}, {404, "세션 UID 없음"}, {500, InternalError}}});
    // A DELETE with no request and no body. The answer is read as a map from text to long, so
    // purgeAt is here a key of the map and not a field of a response type. The 400 and 404 texts
    // are its own.
    rows.push_back({.Name = "Auth.Unregister",
                    .Invoke = Invoke([](Clients& c) { return c.Auth.UnregisterAsync(); }),
                    .Method = "DELETE",
                    .Target = "api/auth/unregister",
                    .Route = "/api/auth/unregister",
                    .SuccessData = R"({"purgeAt":1767830400})",
                    .DataName = "Dictionary<string,long>",
                    .Errors = {{400, "이미 탈퇴 처리된 사용자"},
                               {401, Unauthorized},
                               {403, Forbidden},
                               {404, "사용자 또는 세션 정보 없음"},
                               {500, InternalError}}});
    // Has neither request nor payload: only the method, the address and the error texts are
    // stated. Its 404 text equals the one of Auth.List but not that of Unregister, which also
    // mentions the user.
    rows.push_back({.Name = "Auth.Delete",
                    .Invoke = Invoke([](Clients& c) { return c.Auth.DeleteAsync(); }),
                    .Method = "DELETE",
                    .Target = "api/auth/delete",
                    .Route = "/api/auth/delete",
                    .Errors = {{401, Unauthorized}, {403, Forbidden}, {404, "세션 UID 없음"}, {500, InternalError}}});
    // Names 201 as the success status, like Auth.Create. The 409 entry is for a nickname that is
    // already taken.
    rows.push_back({.Name = "Player.Create",
                    .Invoke = Invoke([r =
                                          [] {
                                              PlayerCreateRequest r{};
                                              // Fields are expected in the body in this order,
                                              // with serverId as a bare number and nickname as a
                                              // quoted text.
                                              r.ServerId = 2;
                                              r.Nickname = "Hana";
                                              return r;
                                          }()](Clients& c) mutable { return c.Player.CreateAsync(&r); }),
                    .Method = "POST",
                    .Target = "api/player/create",
                    .Route = "/api/player/create",
                    .Body = "{\"serverId\":2,\"nickname\":\"Hana\"}",
                    .Success = 201,
                    .SuccessData = "{\"playerId\":\"p\"}",
                    .DataName = "PlayerCreateResponse",
                    .Errors = {{400, "입력 값 검증 실패"},
                               {401, Unauthorized},
                               {403, Forbidden},
                               {409, "NICKNAME_CONFLICT — 닉네임 중복"},
                               {500, InternalError}}});
    // Sends the same two fields as Player.Create but lists no 409: the answer about the nickname
    // comes in isAvailable on a normal success. The success status is left at its default, as
    // nothing is created.
    rows.push_back(
        {.Name = "Player.CheckNickname",
         .Invoke = Invoke([r =
                               [] {
                                   PlayerCheckNicknameRequest r{};
                                   r.ServerId = 1;
                                   r.Nickname = "Hana";
                                   return r;
                               }()](Clients& c) mutable { return c.Player.CheckNicknameAsync(&r); }),
         .Method = "POST",
         .Target = "api/player/check-nickname",
         .Route = "/api/player/check-nickname",
         .Body = "{\"serverId\":1,\"nickname\":\"Hana\"}",
         .SuccessData = "{\"isAvailable\":true}",
         .DataName = "PlayerCheckNicknameResponse",
         .Errors = {{400, "입력 값 검증 실패"}, {401, Unauthorized}, {403, Forbidden}, {500, InternalError}}});
    // The one PATCH in this list. The body holds exactly the two fields that are set, with no null
    // written for others; compare Analyze.Log, where an unset message does appear as null. A
    // success has no payload.
    rows.push_back({.Name = "Player.Patch",
                    .Invoke = Invoke([r =
                                          [] {
                                              PlayerPatchRequest r{};
                                              r.PlayerId = "p-7";
                                              r.ServerId = 1;
                                              return r;
                                          }()](Clients& c) mutable { return c.Player.PatchAsync(&r); }),
                    .Method = "PATCH",
                    .Target = "api/player/patch",
                    .Route = "/api/player/patch",
                    .Body = "{\"playerId\":\"p-7\",\"serverId\":1}",
                    .Errors = {{400, "소유자 불일치 / 닉네임 미변경 / 삭제된 플레이어 / 서버 ID 불일치"},
                               {401, Unauthorized},
                               {403, Forbidden},
                               {404, "USER_NOT_FOUND — 플레이어를 찾을 수 없음"},
                               {409, "NICKNAME_CONFLICT — 닉네임 중복"},
                               {500, InternalError}}});
    // The id contains a space and a slash to test path escaping: a b/c becomes a%20b%2Fc. An
    // unescaped slash would split the id into two path segments and address something else. Route
    // keeps the escapes too, so it is compared in its encoded form.
    rows.push_back({.Name = "Player.Get",
                    .Invoke = Invoke([](Clients& c) { return c.Player.GetAsync("a b/c"); }),
                    .Method = "GET",
                    .Target = "api/player/a%20b%2Fc",
                    .Route = "/api/player/a%20b%2Fc",
                    .SuccessData = "{\"item\":{\"playerId\":\"p\",\"nickname\":\"n\",\"serverId\":1}}",
                    .DataName = "PlayerGetResponse",
                    .Errors = {{400, "본인 소유가 아닌 playerId 조회 시"},
                               {401, Unauthorized},
                               {403, Forbidden},
                               {404, "USER_NOT_FOUND — 플레이어를 찾을 수 없음"},
                               {500, InternalError}}});
    // A GET carries its request in the query: Target includes it, while Route stops before the
    // question mark.
    rows.push_back({.Name = "Player.List",
                    .Invoke = Invoke([r =
                                          [] {
                                              PlayerListRequest r{};
                                              r.Page = 2;
                                              r.Limit = 20;
                                              // A parameter with no field of its own; extra
                                              // properties must follow the declared ones in the
                                              // query, giving page, limit and then sort.
                                              r.AdditionalProperties.SetText("sort", "new");
                                              return r;
                                          }()](Clients& c) mutable { return c.Player.ListAsync(&r); }),
                    .Method = "GET",
                    .Target = "api/player/list?page=2&limit=20&sort=new",
                    .Route = "/api/player/list",
                    .SuccessData = "{\"meta\":{},\"itemList\":[]}",
                    .DataName = "PlayerListResponse",
                    .Errors = {{400, "입력 값 검증 실패 (page/limit 범위 오류 등)"},
                               {401, Unauthorized},
                               {403, Forbidden},
                               {500, InternalError}}});
    // An empty object is a full success here: the client must return a GetLastSelectedResponse
    // even when none of its fields are present, and not treat it as a missing payload.
    rows.push_back({.Name = "Player.GetLastSelected",
                    .Invoke = Invoke([](Clients& c) { return c.Player.GetLastSelectedAsync(); }),
                    .Method = "GET",
                    .Target = "api/player/last-selected",
                    .Route = "/api/player/last-selected",
                    .SuccessData = "{}",
                    .DataName = "GetLastSelectedResponse",
                    .Errors = {{401, Unauthorized}, {403, Forbidden}, {500, InternalError}}});
    // Unlike the two DELETE calls of Auth, this one has a JSON body: the player to delete is named
    // there and not in the path. It has the same body as Player.Patch, so only the method and
    // address tell the two requests apart.
    rows.push_back({.Name = "Player.Delete",
                    .Invoke = Invoke([r =
                                          [] {
                                              PlayerDeleteRequest r{};
                                              r.PlayerId = "p-7";
                                              r.ServerId = 1;
                                              return r;
                                          }()](Clients& c) mutable { return c.Player.DeleteAsync(&r); }),
                    .Method = "DELETE",
                    .Target = "api/player/delete",
                    .Route = "/api/player/delete",
                    .Body = "{\"playerId\":\"p-7\",\"serverId\":1}",
                    .Errors = {{400,
                                "PLAYER_ALREADY_DELETED — 이미 삭제된 플레이어 / 계정 마지막 플레이어 삭제 불가 / "
                                "소유자 불일치 / 서버 ID 불일치"},
                               {401, Unauthorized},
                               {403, Forbidden},
                               {404, "USER_NOT_FOUND — 플레이어를 찾을 수 없음"},
                               {500, InternalError}}});
    // Has its own 401 text about a missing session id in place of the shared Unauthorized, so that
    // entry must not be replaced by the constant. The 400 text covers two causes, separated by a
    // slash, under the one status.
    rows.push_back(
        {.Name = "Server.Join",
         .Invoke = Invoke([r =
                               [] {
                                   ServerJoinRequest r{};
                                   r.ServerId = 3;
                                   r.PlayerId = "p-7";
                                   return r;
                               }()](Clients& c) mutable { return c.Server.JoinAsync(&r); }),
         .Method = "POST",
         .Target = "api/server/join",
         .Route = "/api/server/join",
         .Body = "{\"serverId\":3,\"playerId\":\"p-7\"}",
         .Errors = {{400, "SERVER_NOT_JOINABLE — 현재 입장 불가 서버 / PLAYER_ALREADY_DELETED — 삭제된 플레이어"},
                    {401, "SESSION_ID_MISSING — 세션 ID 누락"},
                    {403, Forbidden},
                    {404, "서버 또는 플레이어를 찾을 수 없음"},
                    {500, InternalError}}});
    // An empty serverList is a valid success, and the result must be a list response with no
    // entries.
    rows.push_back({.Name = "Server.List",
                    .Invoke = Invoke([](Clients& c) { return c.Server.ListAsync(); }),
                    .Method = "GET",
                    .Target = "api/server/list",
                    .Route = "/api/server/list",
                    .SuccessData = "{\"serverList\":[]}",
                    .DataName = "ServerListResponse",
                    .Errors = {{401, Unauthorized}, {403, Forbidden}, {500, InternalError}}});
    // The version goes into the query and no body is stated, though the client method takes a
    // request object like the POST rows do. Secured is switched off, as in the other Spec rows.
    rows.push_back({.Name = "Spec.GetLanguageData",
                    .Invoke = Invoke([r =
                                          [] {
                                              SpecGetRequest r{};
                                              r.Version = 3;
                                              return r;
                                          }()](Clients& c) mutable { return c.Spec.GetLanguageDataAsync(&r); }),
                    .Method = "GET",
                    .Target = "api/spec/language?version=3",
                    .Route = "/api/spec/language",
                    .SuccessData = "{\"data\":\"AAAAAA==\",\"version\":3}",
                    .DataName = "SpecDataResponse",
                    .Errors = {{401, Unauthorized}, {403, Forbidden}, {500, InternalError}},
                    .Secured = false});
    rows.push_back({.Name = "Spec.GetLanguageDataChunks",
                    .Invoke = Invoke([r =
                                          [] {
                                              SpecChunkRequest r{};
                                              r.Version = 3;
                                              // A value other than zero, so that the query shows
                                              // the offset is really passed on and keeps its place
                                              // after version.
                                              r.StartOffset = 5;
                                              return r;
                                          }()](Clients& c) mutable { return c.Spec.GetLanguageDataChunksAsync(&r); }),
                    .Method = "GET",
                    .Target = "api/spec/language/chunks?version=3&startOffset=5",
                    .Route = "/api/spec/language/chunks",
                    .SuccessData = "{\"chunks\":[]}",
                    .DataName = "SpecChunkListResponse",
                    .Errors = {{401, Unauthorized}, {403, Forbidden}, {500, InternalError}},
                    .Secured = false});
    // The payload has a version but no data field, while the language row has both; the same
    // SpecDataResponse must be readable from either.
    rows.push_back({.Name = "Spec.GetEtcSpecData",
                    .Invoke = Invoke([r =
                                          [] {
                                              // Left at its initial values on purpose: the version
                                              // is then 0 and must still be sent as version=0, not
                                              // dropped as if it were unset.
                                              SpecGetRequest r{};
                                              return r;
                                          }()](Clients& c) mutable { return c.Spec.GetEtcSpecDataAsync(&r); }),
                    .Method = "GET",
                    .Target = "api/spec/etc?version=0",
                    .Route = "/api/spec/etc",
                    .SuccessData = "{\"version\":1}",
                    .DataName = "SpecDataResponse",
                    .Errors = {{401, Unauthorized}, {403, Forbidden}, {500, InternalError}},
                    .Secured = false});
    // The chunk counterpart of the row above: both numbers are 0 and both must appear in the
    // query. The empty object as payload means that a missing chunks field must not make the call
    // fail.
    rows.push_back({.Name = "Spec.GetEtcSpecDataChunks",
                    .Invoke = Invoke([r =
                                          [] {
                                              SpecChunkRequest r{};
                                              return r;
                                          }()](Clients& c) mutable { return c.Spec.GetEtcSpecDataChunksAsync(&r); }),
                    .Method = "GET",
                    .Target = "api/spec/etc/chunks?version=0&startOffset=0",
                    .Route = "/api/spec/etc/chunks",
                    .SuccessData = "{}",
                    .DataName = "SpecChunkListResponse",
                    .Errors = {{401, Unauthorized}, {403, Forbidden}, {500, InternalError}},
                    .Secured = false});
    // No experiments are set, and the expected query has no trace of them. The payload gives data
    // as an explicit null, a third form besides a present text and a missing field. The 401 text
    // is about experiments sent without a current session, and 503 is an extra status that the
    // language and etc rows do not have.
    rows.push_back({.Name = "Spec.GetSpecData",
                    .Invoke = Invoke([r =
                                          [] {
                                              SpecGetRequest r{};
                                              r.Version = 7;
                                              return r;
                                          }()](Clients& c) mutable { return c.Spec.GetSpecDataAsync(&r); }),
                    .Method = "GET",
                    .Target = "api/spec/data?version=7",
                    .Route = "/api/spec/data",
                    .SuccessData = "{\"data\":null,\"version\":7}",
                    .DataName = "SpecDataResponse",
                    .Errors = {{400, "version 또는 experiments 형식 검증 실패"},
                               {401,
                                "non-empty experiments를 보냈지만 세션이 없거나 최신 세션이 아님 (SESSION_INVALID, "
                                "SESSION_UID_MISSING, SESSION_ID_MISSING, SESSION_SUPERSEDED)"},
                               {403, Forbidden},
                               {500, InternalError},
                               {503, "요청한 실험 스냅샷이 sticky 원장과 다르거나 DATA overlay를 완성할 수 없음"}},
                    .Secured = false});
    // Tests how a list of objects is flattened into a query. The brackets of experiments[0].key
    // are escaped as %5B and %5D while the dot stays as it is, and each field of an entry becomes
    // a parameter of its own. Route leaves all of this out.
    rows.push_back(
        {.Name = "Spec.GetSpecDataChunks",
         .Invoke = Invoke([r =
                               [] {
                                   SpecChunkRequest r{};
                                   r.Version = 7;
                                   // The list itself is optional and has to be created before
                                   // entries can be added; left unset, it would send nothing, as
                                   // in the row above.
                                   r.Experiments.emplace();
                                   // An empty entry ahead of the real one. It must be skipped
                                   // without using up an index, so the entry added after it is
                                   // sent as experiments[0] and not experiments[1].
                                   r.Experiments->push_back(std::nullopt);
                                   ExperimentAssignmentDto e;
                                   e.Key = "k";
                                   e.Version = 2;
                                   r.Experiments->push_back(e);
                                   return r;
                               }()](Clients& c) mutable { return c.Spec.GetSpecDataChunksAsync(&r); }),
         .Method = "GET",
         .Target = "api/spec/data/chunks?version=7&startOffset=0&experiments%5B0%5D.key=k&experiments%5B0%5D.version=2",
         .Route = "/api/spec/data/chunks",
         .SuccessData = "{\"chunks\":[{\"data\":\"AQI=\",\"totalOffset\":0,\"totalSize\":2,\"isEnd\":true}]}",
         .DataName = "SpecChunkListResponse",
         .Errors = {{400, "version, startOffset 또는 experiments 형식 검증 실패"},
                    {401,
                     "non-empty experiments를 보냈지만 세션이 없거나 최신 세션이 아님 (SESSION_INVALID, "
                     "SESSION_UID_MISSING, SESSION_ID_MISSING, SESSION_SUPERSEDED)"},
                    {403, Forbidden},
                    {500, InternalError},
                    {503, "요청한 실험 스냅샷이 sticky 원장과 다르거나 DATA overlay를 완성할 수 없음"}},
         .Secured = false});
    // Sends a map from category to text. The 413 entry is for a body that is too large, and a
    // success has no payload.
    rows.push_back(
        {.Name = "PlayerData.Set",
         .Invoke = Invoke([r =
                               [] {
                                   PlayerDataSetRequest r{};
                                   // The value is JSON kept as text, so it must arrive as a string
                                   // inside the body: {"Gold":5} is written with its quotes
                                   // escaped and is not nested as an object. PlayerDatas is used
                                   // without being created first, so a new request must already
                                   // hold an empty map.
                                   r.PlayerDatas->Set("user_currency", R"({"Gold":5})");
                                   return r;
                               }()](Clients& c) mutable { return c.PlayerData.SetAsync(&r); }),
         .Method = "POST",
         .Target = "api/player-data/set",
         .Route = "/api/player-data/set",
         .Body = "{\"playerDatas\":{\"user_currency\":\"{\\\"Gold\\\":5}\"}}",
         .Errors = {{400,
                     "카테고리 수 초과(50) / 키 길이 초과(100자) / 빈 맵 / base64 가 깨짐 / gzip 매직 불일치 / gzip "
                     "최소 길이 미달 / 평문이 단일 JSON object 가 아님 (gzip 내용은 검증하지 않는다)"},
                    {401, Unauthorized},
                    {403, Forbidden},
                    {413, "요청 본문 1MB 초과 (REQUEST_BODY_TOO_LARGE)"},
                    {500, InternalError}}});
    // The category is part of the path, and its space must become %20; a plus sign stands for a
    // space only in form-style queries. In the payload, data is again JSON held in a string, the
    // counterpart of what PlayerData.Set sends.
    rows.push_back({.Name = "PlayerData.Get",
                    .Invoke = Invoke([](Clients& c) { return c.PlayerData.GetAsync("user card"); }),
                    .Method = "GET",
                    .Target = "api/player-data/user%20card",
                    .Route = "/api/player-data/user%20card",
                    .SuccessData = "{\"playerId\":\"p\",\"item\":{\"category\":\"user card\",\"data\":\"{}\"}}",
                    .DataName = "PlayerDataGetResponse",
                    .Errors = {{401, Unauthorized},
                               {403, Forbidden},
                               {404, "해당 category의 플레이어 데이터 없음"},
                               {500, InternalError}}});
    // A list of plain texts is sent by repeating the parameter name for each value, in the order
    // given, unlike the indexed form used for experiments. The payload returns one of the two
    // requested categories, so the result may be shorter than the request.
    rows.push_back({.Name = "PlayerData.List",
                    .Invoke = Invoke([](Clients& c) {
                        return c.PlayerData.ListAsync(std::vector<std::string>{"user_currency", "user_card"});
                    }),
                    .Method = "GET",
                    .Target = "api/player-data/list?categories=user_currency&categories=user_card",
                    .Route = "/api/player-data/list",
                    .SuccessData = "{\"itemList\":[{\"category\":\"user_card\",\"data\":\"{}\"}]}",
                    .DataName = "PlayerDataListResponse",
                    .Errors = {{401, Unauthorized}, {403, Forbidden}, {500, InternalError}}});
    // The payload nests an event whose confirmedAt is null, so the reader must accept a null there
    // next to a real id. The 400 and 404 texts tell a product that is not for sale from one that
    // the spec does not know.
    rows.push_back({.Name = "Shop.Purchase",
                    .Invoke = Invoke([r =
                                          [] {
                                              ShopPurchaseRequest r{};
                                              r.ShopId = "S1";
                                              return r;
                                          }()](Clients& c) mutable { return c.Shop.PurchaseAsync(&r); }),
                    .Method = "POST",
                    .Target = "api/shop/purchase",
                    .Route = "/api/shop/purchase",
                    .Body = "{\"shopId\":\"S1\"}",
                    .SuccessData = "{\"inventoryEvent\":{\"id\":9,\"confirmedAt\":null}}",
                    .DataName = "ShopPurchaseResult",
                    .Errors = {{400, "판매 대상이 아닌 상품 (SHOP_ITEM_NOT_ENABLED) / 재화 부족 / specVersion 누락"},
                               {401, Unauthorized},
                               {403, Forbidden},
                               {404, "스펙에 없는 상품 (SHOP_ITEM_NOT_FOUND)"},
                               {500, InternalError}}});
    // Sets three fields so that the query order of shopId, cursor and limit is checked. The
    // payload combines an empty item list with isEnd set to true, the shape of a history with
    // nothing more to fetch.
    rows.push_back({.Name = "Shop.ListPurchaseHistory",
                    .Invoke = Invoke([r =
                                          [] {
                                              ShopPurchaseHistoryRequest r{};
                                              r.ShopId = "S1";
                                              r.Cursor = 5;
                                              r.Limit = 20;
                                              return r;
                                          }()](Clients& c) mutable { return c.Shop.ListPurchaseHistoryAsync(&r); }),
                    .Method = "GET",
                    .Target = "api/shop/purchase-history?shopId=S1&cursor=5&limit=20",
                    .Route = "/api/shop/purchase-history",
                    .SuccessData = "{\"items\":[],\"isEnd\":true}",
                    .DataName = "ShopPurchaseHistoryResponse",
                    .Errors = {{401, Unauthorized}, {403, Forbidden}, {500, InternalError}}});
    rows.push_back({.Name = "Social.RegisterPhone",
                    .Invoke = Invoke([r =
                                          [] {
                                              RegisterPhoneRequest r{};
                                              // Much shorter than the 64 hex digits named in the
                                              // 400 text. The client is expected to pass it on
                                              // unchanged, which leaves the check of the format to
                                              // the server.
                                              r.HashedPhone = "ab";
                                              return r;
                                          }()](Clients& c) mutable { return c.Social.RegisterPhoneAsync(&r); }),
                    .Method = "POST",
                    .Target = "api/social/phone",
                    .Route = "/api/social/phone",
                    .Body = "{\"hashedPhone\":\"ab\"}",
                    .SuccessData = "{\"registered\":true}",
                    .DataName = "RegisterPhoneResponse",
                    .Errors = {{400, "해시 형식 오류 (64자리 hex string 아님)"},
                               {401, Unauthorized},
                               {403, Forbidden},
                               {409, "다른 계정에 이미 등록된 전화번호"},
                               {500, InternalError}}});
    // The request is sent with nothing filled in, and the list must then be written as an empty
    // array, neither null nor left out. The 400 text counts an empty list as invalid input, so
    // here too the client does not judge the content itself.
    rows.push_back({.Name = "Social.DiscoverFromContacts",
                    .Invoke = Invoke([r =
                                          [] {
                                              DiscoverFriendsRequest r{};
                                              return r;
                                          }()](Clients& c) mutable { return c.Social.DiscoverFromContactsAsync(&r); }),
                    .Method = "POST",
                    .Target = "api/social/contacts/discover",
                    .Route = "/api/social/contacts/discover",
                    .Body = "{\"hashedPhones\":[]}",
                    .SuccessData = "{\"friends\":[{\"uid\":7,\"source\":\"CONTACTS\"}]}",
                    .DataName = "DiscoverFriendsResponse",
                    .Errors = {{400, "입력값 검증 실패 (빈 목록, 500건 초과, 해시 형식 오류)"},
                               {401, Unauthorized},
                               {403, Forbidden},
                               {500, InternalError}}});
    // Takes no request, and an empty friends array is a normal result. Its three errors all use
    // the shared texts.
    rows.push_back({.Name = "Social.ListFriends",
                    .Invoke = Invoke([](Clients& c) { return c.Social.ListFriendsAsync(); }),
                    .Method = "GET",
                    .Target = "api/social/friends",
                    .Route = "/api/social/friends",
                    .SuccessData = "{\"friends\":[]}",
                    .DataName = "SocialFriendListResponse",
                    .Errors = {{401, Unauthorized}, {403, Forbidden}, {500, InternalError}}});
    // Only the level is set, and the unset message must still be sent, as null and ahead of level.
    // Secured is switched off, and a success returns no payload.
    rows.push_back({.Name = "Analyze.Log",
                    .Invoke = Invoke([r =
                                          [] {
                                              AnalyzeLogRequest r{};
                                              r.Level = "Warning";
                                              return r;
                                          }()](Clients& c) mutable { return c.Analyze.LogAsync(&r); }),
                    .Method = "POST",
                    .Target = "api/analyze/log",
                    .Route = "/api/analyze/log",
                    .Body = "{\"logMessage\":null,\"level\":\"Warning\"}",
                    .Errors = {{401, Unauthorized}, {403, Forbidden}, {500, InternalError}},
                    .Secured = false});
    // The httpStatus 999 lies outside the range of real HTTP status codes, so the client has to
    // read the field as a plain number without checking it or mapping it to a known status. It
    // describes an error code in the payload and has no bearing on the status of this response.
    rows.push_back({.Name = "Dev_Error.Codes",
                    .Invoke = Invoke([](Clients& c) { return c.Dev_Error.CodesAsync(); }),
                    .Method = "GET",
                    .Target = "api/dev/error/codes",
                    .Route = "/api/dev/error/codes",
                    .SuccessData = "{\"codes\":[{\"code\":\"X\",\"httpStatus\":999,\"defaultMessage\":\"m\"}]}",
                    .DataName = "DevErrorCodeListResponse",
                    .Errors = {{401, Unauthorized}, {403, Forbidden}, {500, InternalError}}});
    // The vector returned here is a temporary that the loop keeps alive until it ends, so its rows
    // can be moved out instead of copied. They come last, after the rows written above, and keep
    // their own order.
    for (OperationRow& row : ServerFeatureRows()) rows.push_back(std::move(row));
    return rows;
}

}  // namespace cb::testapi
