/*
 * Builds the table of expected wire behaviour for the inventory, coupon, announcement, level,
 * post, leaderboard and chat calls. Each row pairs a callable that runs one client method with the
 * method, target, route, body, success payload and error texts that belong to that call, so a row
 * is self-contained and can be run in any order. Requests are filled in beside the row that uses
 * them, while error lists and texts that several rows have in common are held in constants
 * declared before their first use. The callables carry their own request objects, so the returned
 * rows do not depend on locals of this function for their arguments.
 */
#include "OperationRows.h"

namespace cb::testapi {

using namespace net::api;

// The documented texts are written out here on their own, so that a wrong text in a client fails.
std::vector<OperationRow> ServerFeatureRows() {
    // Rows are built with designated initialisers, which C++ accepts only in the order the fields
    // are declared, so a new row has to keep the order used here: Name, Invoke, Method, Target,
    // Route, Body and so on. A field that is left out takes its default. GET rows leave out Body,
    // and SuccessData and DataName are either both given or both left out.
    std::vector<OperationRow> rows;
    // Static because the rows take event.c_str(), a bare pointer into this string. With an
    // ordinary local the buffer would be gone once the function returns, and a row that kept the
    // pointer would dangle.
    static const std::string event = R"({"id":"e","playerId":"p","rewards":[],"consumes":[],"changes":[],"createdAt":"t"})";
    // The error set for operations that document no text of their own. Rows with a special 400,
    // 403, 404 or 409 spell out their list instead, so a change here reaches just the rows that
    // say .Errors = plain.
    const std::vector<std::pair<int32_t, std::string>> plain = {{401, Unauthorized}, {403, Forbidden}, {500, InternalError}};
    // Target has no leading slash and includes any query string; Route has the leading slash and
    // stops before the query. Both keep percent-encoding in the path, so the two must be edited
    // together when a path changes.
    rows.push_back({.Name = "Inventory.Use",
                    .Invoke = Invoke([r =
                                          [] {
                                              // The inner lambda is called on the spot and its
                                              // result becomes the captured r. The outer lambda is
                                              // mutable because r would otherwise be const inside
                                              // it and &r a pointer to const. As r lives in the
                                              // closure, the pointer given to the client stays
                                              // valid as long as the closure does, and a second
                                              // call through the same closure sees the same r,
                                              // with any change the first call made to it.
                                              InventoryUseRequest r{};
                                              // Items can be appended to straight after r{}, with
                                              // no assignment first. The leading nullopt must
                                              // vanish from the JSON instead of appearing as null:
                                              // {nullopt, 1, 5, {}} becomes
                                              // {"itemId":1,"count":5}.
                                              r.Items->push_back(ConsumeItemDto{std::nullopt, 1, 5, {}});
                                              return r;
                                          }()](Clients& c) mutable { return c.Inventory.UseAsync(&r); }),
                    .Method = "POST",
                    .Target = "api/inventory/use",
                    .Route = "/api/inventory/use",
                    .Body = R"({"items":[{"itemId":1,"count":5}]})",
                    .SuccessData = event.c_str(),
                    .DataName = "InventoryEventResponse",
                    .Errors = {{400, "아이템 수량 부족 (errorType: 1305)"}, {401, Unauthorized}, {403, Forbidden}, {500, InternalError}}});
    // Shares its success payload and DataName with Inventory.Use, but its 400 text covers three
    // errorType values and its 403 has its own wording, so neither plain nor the list above would
    // fit.
    rows.push_back({.Name = "Inventory.Diff",
                    .Invoke = Invoke([r =
                                          [] {
                                              InventoryDiffRequest r{};
                                              // Rewards is assigned as a whole list here, unlike
                                              // Items above, which is appended to. Nothing else is
                                              // put into the body, and the expected JSON
                                              // accordingly has the single key "rewards".
                                              r.Rewards = std::vector<RewardItemDto>{{std::nullopt, 2, 30, {}}};
                                              // The id must equal the row's RequestId field
                                              // character for character. It is absent from the
                                              // expected Body, so a client that serialised it
                                              // along with the rewards would not match.
                                              r.SetRequestId("0123456789abcdef0123456789abcdef");
                                              return r;
                                          }()](Clients& c) mutable { return c.Inventory.DiffAsync(&r); }),
                    .Method = "POST",
                    .Target = "api/inventory/diff",
                    .Route = "/api/inventory/diff",
                    .Body = R"({"rewards":[{"itemId":2,"count":30}]})",
                    .SuccessData = event.c_str(),
                    .DataName = "InventoryEventResponse",
                    .Errors = {{400,
                                "아이템 수량 부족 (errorType: 1305) / metadata가 유효한 JSON 문자열이 아닌 경우 (errorType: "
                                "1306) / 동일 inventoryId의 item identity 불일치 (errorType: 1307)"},
                               {401, Unauthorized},
                               {403, "게임별 서버 전용 item을 client reward/change로 요청"},
                               {500, InternalError}},
                    .RequestId = "0123456789abcdef0123456789abcdef"});
    rows.push_back({.Name = "Inventory.ChangeId",
                    .Invoke = Invoke([r =
                                          [] {
                                              InventoryChangeIdRequest r{};
                                              // The first value is the old id and the second the
                                              // new one: {"a", "b"} becomes
                                              // {"oldId":"a","newId":"b"}. Two different letters
                                              // are needed for a swap of the two to show up.
                                              r.Items->push_back(InventoryIdChangeDto{"a", "b", {}});
                                              return r;
                                          }()](Clients& c) mutable { return c.Inventory.ChangeIdAsync(&r); }),
                    .Method = "POST",
                    .Target = "api/inventory/change-id",
                    .Route = "/api/inventory/change-id",
                    .Body = R"({"items":[{"oldId":"a","newId":"b"}]})",
                    .Errors = {{400, "중복 ID 또는 기존\u00b7동시 destination 충돌로 변경 거부 (errorType: 1307)"},
                               {401, Unauthorized},
                               {403, "게임별 서버 전용 item ID 변경 거부 (BM005: 10147006)"},
                               {500, InternalError}}});
    // The id holds a slash and a space on purpose. As a path segment "a/b c" has to become
    // a%2Fb%20c; a raw slash would split it into two segments and reach a different route. The
    // payload returns the id unescaped, and its count of 5000000000 is above the unsigned 32-bit
    // maximum of 4294967295, so it needs a 64-bit field. Its metadata is a string that contains
    // JSON, not a nested object.
    rows.push_back({.Name = "Inventory.Get",
                    .Invoke = Invoke([](Clients& c) { return c.Inventory.GetAsync("a/b c"); }),
                    .Method = "GET",
                    .Target = "api/inventory/a%2Fb%20c",
                    .Route = "/api/inventory/a%2Fb%20c",
                    .SuccessData = R"({"item":{"id":"a/b c","itemId":1,"count":5000000000,"metadata":"{}"}})",
                    .DataName = "InventoryGetResponse",
                    .Errors = {{400, "inventoryId 미존재 또는 본인 소유 아님 (errorType: 1304)"},
                               {401, Unauthorized},
                               {403, Forbidden},
                               {500, InternalError}}});
    // A GET request object is turned into a query string, so this row has no Body. The query also
    // shows the expected order: itemIds, page, limit, then the additional property.
    rows.push_back({.Name = "Inventory.List",
                    .Invoke = Invoke([r =
                                          [] {
                                              InventoryListRequest r{};
                                              // A list becomes one key=value pair per element, in
                                              // list order: {3, 7} gives itemIds=3&itemIds=7, not
                                              // a comma-joined value. Two elements are the fewest
                                              // that can tell these forms apart.
                                              r.ItemIds = std::vector<int32_t>{3, 7};
                                              r.Page = 2;
                                              r.Limit = 100;
                                              // SetJson takes JSON text, so "true" here is the
                                              // boolean and not a quoted string. It appears in the
                                              // query as flag=true, after the declared fields.
                                              r.AdditionalProperties.SetJson("flag", "true");
                                              return r;
                                          }()](Clients& c) mutable { return c.Inventory.ListAsync(&r); }),
                    .Method = "GET",
                    .Target = "api/inventory/list?itemIds=3&itemIds=7&page=2&limit=100&flag=true",
                    .Route = "/api/inventory/list",
                    .SuccessData = R"({"items":[]})",
                    .DataName = "InventoryListResponse",
                    .Errors = plain});
    // The errors here name the coupon codes in their texts, including a 500 that replaces the
    // general InternalError wording. Several causes share status 400, so the status alone does not
    // tell an expired coupon from a deleted one.
    rows.push_back({.Name = "Coupon.Reward",
                    .Invoke = Invoke([r =
                                          [] {
                                              CouponRewardRequest r{};
                                              // The code value contains real double quotes: the
                                              // backslashes on this line belong to C++ and are not
                                              // part of the string. In the raw literal of Body the
                                              // backslashes are real characters, being the JSON
                                              // escapes the serialiser must add.
                                              r.Code = "WELCOME \"2026\"";
                                              return r;
                                          }()](Clients& c) mutable { return c.Coupon.RewardAsync(&r); }),
                    .Method = "POST",
                    .Target = "api/coupon/reward",
                    .Route = "/api/coupon/reward",
                    .Body = R"({"code":"WELCOME \"2026\""})",
                    .Errors = {{400,
                                "errorType: COUPON_NOT_ACTIVE (Coupon is not active.), COUPON_NOT_AVAILABLE (Coupon is not "
                                "available yet.), COUPON_EXPIRED (Coupon is expired.), COUPON_DELETED (Coupon is deleted.)"},
                               {401, Unauthorized},
                               {403, Forbidden},
                               {404, "errorType: COUPON_NOT_FOUND (Coupon not found.)"},
                               {409, "errorType: COUPON_ALREADY_USED (Coupon already used.)"},
                               {500, "errorType: COUPON_REWARDS_MALFORMED (Coupon rewards data is malformed.)"}}});
    // Page is not set by the request, yet the target contains page=0, so the default page is sent
    // explicitly. Changing that default, or skipping zero values when the query is built, would
    // break this row.
    rows.push_back({.Name = "Announcement.List",
                    .Invoke = Invoke([r =
                                          [] {
                                              AnnouncementListRequest r{};
                                              // With Limit at 50 and Page untouched the query is
                                              // page=0&limit=50, page first even though limit is
                                              // the one that was assigned.
                                              r.Limit = 50;
                                              return r;
                                          }()](Clients& c) mutable { return c.Announcement.ListAsync(&r); }),
                    .Method = "GET",
                    .Target = "api/announcement/list?page=0&limit=50",
                    .Route = "/api/announcement/list",
                    .SuccessData = R"({"items":[{"announcementId":"n1","status":"scheduled","priority":1}]})",
                    .DataName = "AnnouncementListResponse",
                    .Errors = plain});
    // Uses POST although it lists data, because the levels already held travel in the body. It is
    // one of the two rows with Secured set to false; the 401 and 403 texts are still expected, as
    // Errors is independent of that flag. ContentType is spelled out here, while the other rows
    // leave it at its default.
    rows.push_back({.Name = "Level.ListSnapshot",
                    .Invoke = Invoke([r =
                                          [] {
                                              LevelSnapshotRequest r{};
                                              r.Group = "g";
                                              // The number is the patch count, not an index or a
                                              // level number: {"L1", 2, {}} becomes
                                              // {"id":"L1","patchCount":2}. The empty last member
                                              // adds nothing to the JSON.
                                              r.HavingLevels->push_back(HavingLevelDto{"L1", 2, {}});
                                              return r;
                                          }()](Clients& c) mutable { return c.Level.ListSnapshotAsync(&r); }),
                    .Method = "POST",
                    .Target = "api/level/snapshot",
                    .Route = "/api/level/snapshot",
                    .Body = R"({"group":"g","havingLevels":[{"id":"L1","patchCount":2}]})",
                    .ContentType = "application/json",
                    .SuccessData = R"({"levels":[]})",
                    .DataName = "LevelSnapshotListResponse",
                    .Errors = plain,
                    .Secured = false});
    // The 400 text says the limit may not exceed 50, and the request stays inside that with 10.
    // The 404 text mentions an id as well as a group, but no id is set here, and the query then
    // carries just group and limit.
    rows.push_back({.Name = "Level.ListIdWithIndex",
                    .Invoke = Invoke([r =
                                          [] {
                                              LevelIdListRequest r{};
                                              // The space checks query encoding: "g 1" has to come
                                              // out as g%201. The form-style g+1 would not match
                                              // the target.
                                              r.Group = "g 1";
                                              r.Limit = 10;
                                              return r;
                                          }()](Clients& c) mutable { return c.Level.ListIdWithIndexAsync(&r); }),
                    .Method = "GET",
                    .Target = "api/level/list-id?group=g%201&limit=10",
                    .Route = "/api/level/list-id",
                    .SuccessData = R"({"ids":["a"]})",
                    .DataName = "LevelIdListResponse",
                    .Errors = {{400, "limit이 50 초과"},
                               {401, Unauthorized},
                               {403, Forbidden},
                               {404, "지정한 id와 group에 해당하는 레벨 없음"},
                               {500, InternalError}},
                    .Secured = false});
    // Shares PostActionRequest with Post.Read, but claiming has failures that reading lacks: no
    // rewards to claim, already claimed (409) and malformed reward data (500). The two error lists
    // are therefore kept apart.
    rows.push_back({.Name = "Post.Reward",
                    .Invoke = Invoke([r =
                                          [] {
                                              PostActionRequest r{};
                                              // Nine billion does not fit in 32 bits, so a
                                              // narrowed id would change the body. The digit
                                              // separators are for the source alone; the JSON
                                              // number is 9000000000.
                                              r.PostId = 9'000'000'000;
                                              return r;
                                          }()](Clients& c) mutable { return c.Post.RewardAsync(&r); }),
                    .Method = "POST",
                    .Target = "api/post/reward",
                    .Route = "/api/post/reward",
                    .Body = R"({"postId":9000000000})",
                    .SuccessData = R"({"inventoryEvent":{}})",
                    .DataName = "PostRewardClaimResponse",
                    .Errors = {{400, "errorType: POST_EXPIRED (Post is expired.), POST_NO_REWARDS (Post has no claimable rewards.)"},
                               {401, Unauthorized},
                               {403, Forbidden},
                               {404, "errorType: POST_NOT_FOUND (Post not found.)"},
                               {409, "errorType: POST_ALREADY_REWARDED (Post reward already claimed.)"},
                               {500, "errorType: POST_REWARDS_MALFORMED (Post rewards data is malformed.)"}}});
    // A default request needs no builder lambda. With nothing set, the body must still be the
    // empty object {} and not an empty string, and the optional postIds named in the 400 text must
    // not be written as null or [].
    rows.push_back({.Name = "Post.RewardAll",
                    .Invoke = Invoke([r = PostRewardAllRequest{}](Clients& c) mutable { return c.Post.RewardAllAsync(&r); }),
                    .Method = "POST",
                    .Target = "api/post/reward-all",
                    .Route = "/api/post/reward-all",
                    .Body = "{}",
                    .SuccessData = R"({"claimed":[1,2]})",
                    .DataName = "PostRewardAllResponse",
                    .Errors = {{400, "잘못된 요청 (postIds 크기 초과 등 Bean Validation 실패). errorType: VALIDATION_FAILED"},
                               {401, Unauthorized},
                               {403, Forbidden},
                               {500, InternalError}}});
    // Expects no payload, so SuccessData and DataName are left out. There is no 409 entry either:
    // the documented errors treat a repeated read differently from a repeated claim.
    rows.push_back({.Name = "Post.Read",
                    .Invoke = Invoke([r =
                                          [] {
                                              PostActionRequest r{};
                                              r.PostId = 4;
                                              return r;
                                          }()](Clients& c) mutable { return c.Post.ReadAsync(&r); }),
                    .Method = "POST",
                    .Target = "api/post/read",
                    .Route = "/api/post/read",
                    .Body = R"({"postId":4})",
                    .Errors = {{400, "errorType: POST_EXPIRED (Post is expired.)"},
                               {401, Unauthorized},
                               {403, Forbidden},
                               {404, "errorType: POST_NOT_FOUND (Post not found.)"},
                               {500, InternalError}}});
    // This call takes no request object, so its lambda captures nothing and does not need to be
    // mutable.
    rows.push_back({.Name = "Post.Status",
                    .Invoke = Invoke([](Clients& c) { return c.Post.StatusAsync(); }),
                    .Method = "GET",
                    .Target = "api/post/status",
                    .Route = "/api/post/status",
                    .SuccessData = R"({"unreadCount":3})",
                    .DataName = "PostStatusResponse",
                    .Errors = plain});
    // Unlike Announcement.List, no page=0 is expected here: the query is just limit=100. The two
    // list requests have different defaults, so neither target can be copied from the other.
    rows.push_back({.Name = "Post.List",
                    .Invoke = Invoke([r =
                                          [] {
                                              PostListRequest r{};
                                              r.Limit = 100;
                                              return r;
                                          }()](Clients& c) mutable { return c.Post.ListAsync(&r); }),
                    .Method = "GET",
                    .Target = "api/post/list?limit=100",
                    .Route = "/api/post/list",
                    .SuccessData = R"({"items":[{"id":1,"postStatus":-1},{"id":2,"postStatus":7}]})",
                    .DataName = "PostListResponse",
                    .Errors = plain});
    // Used by index in the two leaderboard read rows: [0] is the 401 and [1] the 403. Inserting or
    // reordering entries would silently shift those uses. There is no 500 here, so both rows add
    // InternalError themselves.
    const std::vector<std::pair<int32_t, std::string>> rankReads = {
        {401, "SESSION_INVALID — 서버별 랭킹 조회에 유효한 서버 세션이 필요함"},
        {403, "PLAYER_RANK_READ_RESTRICTED — 게임 전용 랭킹 API 사용 필요"}};
    // Writing a score has its own 403 for a read-only leaderboard and the common 401 text, so it
    // does not use rankReads, which describes reads.
    rows.push_back({.Name = "Leaderboard.SetPlayer",
                    .Invoke = Invoke([r =
                                          [] {
                                              LeaderboardSetRequest r{};
                                              r.PlayerRankId = "campaign";
                                              r.Score = 10203;
                                              // The profile is JSON inside a JSON string, so a
                                              // quote in the name is escaped twice. ProfileText
                                              // turns Ann "the" best into {"n":"Ann \"the\"
                                              // best"}; writing that as a string value turns each
                                              // \" into \\\", which is the run of backslashes seen
                                              // in Body.
                                              r.PlayerProfile = LeaderboardSetRequest::ProfileText("Ann \"the\" best");
                                              return r;
                                          }()](Clients& c) mutable { return c.Leaderboard.SetPlayerAsync(&r); }),
                    .Method = "POST",
                    .Target = "api/leaderboard/set",
                    .Route = "/api/leaderboard/set",
                    .Body = R"({"playerRankId":"campaign","score":10203,"playerProfile":"{\"n\":\"Ann \\\"the\\\" best\"}"})",
                    .Errors = {{401, Unauthorized}, {403, "PLAYER_RANK_READONLY — 읽기 전용 리더보드(정산 완료 등)"}, {500, InternalError}}});
    // The sample score is 12.5, so the response score cannot be held in an integer without loss,
    // even though the set row sends a whole number. The 404 means the player has no score on the
    // board; according to its text the board itself is created on access.
    rows.push_back({.Name = "Leaderboard.GetPlayer",
                    .Invoke = Invoke([r =
                                          [] {
                                              LeaderboardGetRequest r{};
                                              // The underscore and the capital letter must pass
                                              // through unchanged while the space becomes %20,
                                              // giving dungeon_D%201. Lowercasing the id or
                                              // encoding too much would both show up here.
                                              r.PlayerRankId = "dungeon_D 1";
                                              return r;
                                          }()](Clients& c) mutable { return c.Leaderboard.GetPlayerAsync(&r); }),
                    .Method = "GET",
                    .Target = "api/leaderboard/player?playerRankId=dungeon_D%201",
                    .Route = "/api/leaderboard/player",
                    .SuccessData = R"({"playerId":"p","score":12.5,"rank":1})",
                    .DataName = "LeaderboardEntryResponse",
                    .Errors = {rankReads[0], rankReads[1],
                               {404, "플레이어가 해당 리더보드에 점수 기록이 없음 (playerRankId는 접근 시 자동 생성됨)"},
                               {500, InternalError}}});
    // The sample payload holds isEnd and nothing else, a response in which the other fields are
    // absent. Its errors are those of the player read without the 404.
    rows.push_back({.Name = "Leaderboard.ListPlayer",
                    .Invoke = Invoke([r =
                                          [] {
                                              LeaderboardListRequest r{};
                                              r.PlayerRankId = "campaign";
                                              r.Limit = 30;
                                              return r;
                                          }()](Clients& c) mutable { return c.Leaderboard.ListPlayerAsync(&r); }),
                    .Method = "GET",
                    .Target = "api/leaderboard/list?playerRankId=campaign&limit=30",
                    .Route = "/api/leaderboard/list",
                    .SuccessData = R"({"isEnd":true})",
                    .DataName = "LeaderboardListResponse",
                    .Errors = {rankReads[0], rankReads[1], {500, InternalError}}});
    // Serves the list and unblock rows. Chat.Block has one more sentence in its 409 text and so
    // keeps its own copy. Adjacent literals are joined with nothing between them, so the space
    // that ends the first piece is part of the expected text.
    const std::string ledger409 =
        "CHAT_BLOCK_LEDGER_NOT_DEFAULT — 이 게임은 자기 차단 원장을 쓴다\n\nerrorType: CHAT_BLOCK_LEDGER_NOT_DEFAULT (This game "
        "uses its own block ledger; use the game-specific block API.)";
    // Common to the leave and join rows for groups, which document the same failure for a blank or
    // overlong groupId.
    const std::string group400 = "groupId 공백 또는 길이 초과 — VALIDATION_FAILED";
    // Enum values travel as their names, "USER" and "SPAM", not as numbers. Target fields that do
    // not apply to a user report stay unset and must be missing from the body. Several error texts
    // hold a blank line (\n\n) before their errorType part, which belongs to the expected text.
    rows.push_back({.Name = "Chat.Report",
                    .Invoke = Invoke([r =
                                          [] {
                                              ChatReportRequest r{};
                                              r.TargetType = ChatReportTargetType::USER;
                                              r.ReportedPlayerId = "P9";
                                              r.Reason = FriendReportReason::SPAM;
                                              return r;
                                          }()](Clients& c) mutable { return c.Chat.ReportAsync(&r); }),
                    .Method = "POST",
                    .Target = "api/chat/report",
                    .Route = "/api/chat/report",
                    .Body = R"({"targetType":"USER","reportedPlayerId":"P9","reason":"SPAM"})",
                    .SuccessData = R"({"accepted":true})",
                    .DataName = "ChatReportResponse",
                    .Errors = {{400,
                                "대상 유형별 필드 조합 오류 — INVALID_CHAT_REPORT_TARGET\n\nerrorType: INVALID_CHAT_REPORT_TARGET "
                                "(Invalid chat report target.)"},
                               {401, Unauthorized},
                               {403, Forbidden},
                               {404,
                                "대상 부재·불일치 또는 접근 불가 — TARGET_NOT_FOUND\n\nerrorType: TARGET_NOT_FOUND (Chat report "
                                "target not found.)"},
                               {429,
                                "신고자당 rolling 24시간 신규 신고 상한 초과 — CHAT_REPORT_RATE_LIMITED\n\nerrorType: "
                                "CHAT_REPORT_RATE_LIMITED (Chat report rate limit exceeded.)"},
                               {500, InternalError}}});
    // Here an unset field is written out: lastReadMessageId appears as null, whereas the unset
    // fields of Chat.Report are dropped. A serialiser that skips all empty values would fail this
    // row. The 404 text covers two codes, one for a room that is missing or not accessible and one
    // for a message that is not in that room.
    rows.push_back({.Name = "Chat.MarkRead",
                    .Invoke = Invoke([r =
                                          [] {
                                              ChatReadRequest r{};
                                              r.RoomId = "r1";
                                              return r;
                                          }()](Clients& c) mutable { return c.Chat.MarkReadAsync(&r); }),
                    .Method = "POST",
                    .Target = "api/chat/read",
                    .Route = "/api/chat/read",
                    .Body = R"({"roomId":"r1","lastReadMessageId":null})",
                    .Errors = {{400, "roomId 또는 lastReadMessageId 형식 오류 — VALIDATION_FAILED"},
                               {401, Unauthorized},
                               {403, Forbidden},
                               {404,
                                "CHAT_ROOM_NOT_FOUND — 방이 없거나 접근 권한이 없음(열거 방지를 위해 구분하지 않음) / "
                                "CHAT_MESSAGE_NOT_FOUND — lastReadMessageId가 그 방의 메시지가 아님"},
                               {500, InternalError}}});
    rows.push_back({.Name = "Chat.Join",
                    .Invoke = Invoke([r =
                                          [] {
                                              RandomChatJoinRequest r{};
                                              r.TopicId = "t";
                                              // MOVE is sent by name, as "intent":"MOVE". The
                                              // sample answer has the outcome RETAINED with a
                                              // retentionReason, so a successful reply to a move
                                              // request can still mean that the player stayed put.
                                              r.Intent = RandomChatJoinIntent::MOVE;
                                              return r;
                                          }()](Clients& c) mutable { return c.Chat.JoinAsync(&r); }),
                    .Method = "POST",
                    .Target = "api/chat/random/join",
                    .Route = "/api/chat/random/join",
                    .Body = R"({"topicId":"t","intent":"MOVE"})",
                    .SuccessData = R"({"roomId":"r","joinToken":"j","assignmentOutcome":"RETAINED","retentionReason":"CONTENTION"})",
                    .DataName = "RandomChatJoinResponse",
                    .Errors = {{400, "형식 오류 또는 비활성 토픽 — RANDOM_CHAT_TOPIC_INACTIVE"},
                               {401, Unauthorized},
                               {403, Forbidden},
                               {409,
                                "모든 방 만석, 또는 RANDOM_CHAT_JOIN_BUSY — 같은 player의 join 락 경합이나 join 도중 기존 "
                                "assignment 변경. 두 경우 모두 잠시 후 재시도"},
                               {429, "player/topic별 join 안전 쿨다운 — TOO_MANY_REQUESTS"},
                               {500, InternalError}}});
    // The body matches that of Chat.JoinGroup exactly, so the path is what tells the two calls
    // apart. They have separate request types, which means a field added to one does not reach the
    // other.
    rows.push_back({.Name = "Chat.LeaveGroup",
                    .Invoke = Invoke([r =
                                          [] {
                                              ChatLeaveGroupRequest r{};
                                              r.GroupId = "g";
                                              return r;
                                          }()](Clients& c) mutable { return c.Chat.LeaveGroupAsync(&r); }),
                    .Method = "POST",
                    .Target = "api/chat/leave-group",
                    .Route = "/api/chat/leave-group",
                    .Body = R"({"groupId":"g"})",
                    .Errors = {{400, group400}, {401, Unauthorized}, {403, Forbidden}, {500, InternalError}}});
    rows.push_back({.Name = "Chat.JoinGroup",
                    .Invoke = Invoke([r =
                                          [] {
                                              ChatJoinGroupRequest r{};
                                              r.GroupId = "g";
                                              return r;
                                          }()](Clients& c) mutable { return c.Chat.JoinGroupAsync(&r); }),
                    .Method = "POST",
                    .Target = "api/chat/join-group",
                    .Route = "/api/chat/join-group",
                    .Body = R"({"groupId":"g"})",
                    .Errors = {{400, group400}, {401, Unauthorized}, {403, Forbidden}, {500, InternalError}}});
    // Shares its path with Chat.Block and differs by method: GET lists, POST adds. A lookup by
    // Route alone would mix up the two rows. As with announcements, the untouched page is sent as
    // page=0.
    rows.push_back({.Name = "Chat.ListBlocked",
                    .Invoke = Invoke([r =
                                          [] {
                                              ChatBlockListRequest r{};
                                              r.Limit = 20;
                                              return r;
                                          }()](Clients& c) mutable { return c.Chat.ListBlockedAsync(&r); }),
                    .Method = "GET",
                    .Target = "api/chat/blocks?page=0&limit=20",
                    .Route = "/api/chat/blocks",
                    .SuccessData = R"({"items":[]})",
                    .DataName = "ChatBlockListResponse",
                    .Errors = {{401, Unauthorized}, {403, Forbidden}, {409, ledger409}, {500, InternalError}}});
    // The 400 is for a player blocking themselves, a case Chat.Unblock does not list. The 409 text
    // is written in full because it has a sentence that ledger409 lacks.
    rows.push_back({.Name = "Chat.Block",
                    .Invoke = Invoke([r =
                                          [] {
                                              ChatBlockRequest r{};
                                              r.BlockedPlayerId = "P2";
                                              return r;
                                          }()](Clients& c) mutable { return c.Chat.BlockAsync(&r); }),
                    .Method = "POST",
                    .Target = "api/chat/blocks",
                    .Route = "/api/chat/blocks",
                    .Body = R"({"blockedPlayerId":"P2"})",
                    .Errors = {{400, "VALIDATION_FAILED — 자기 자신을 차단"},
                               {401, Unauthorized},
                               {403, Forbidden},
                               {409,
                                "CHAT_BLOCK_LEDGER_NOT_DEFAULT — 이 게임은 자기 차단 원장을 쓴다. 게임별 차단 API 를 사용한다\n\n"
                                "errorType: CHAT_BLOCK_LEDGER_NOT_DEFAULT (This game uses its own block ledger; use the "
                                "game-specific block API.)"},
                               {500, InternalError}}});
    // Removal is a POST to its own /remove path, not a DELETE on the blocks path. It reuses
    // ChatBlockRequest, so the body is the same as for blocking and only the path separates the
    // two.
    rows.push_back({.Name = "Chat.Unblock",
                    .Invoke = Invoke([r =
                                          [] {
                                              ChatBlockRequest r{};
                                              r.BlockedPlayerId = "P2";
                                              return r;
                                          }()](Clients& c) mutable { return c.Chat.UnblockAsync(&r); }),
                    .Method = "POST",
                    .Target = "api/chat/blocks/remove",
                    .Route = "/api/chat/blocks/remove",
                    .Body = R"({"blockedPlayerId":"P2"})",
                    .Errors = {{401, Unauthorized}, {403, Forbidden}, {409, ledger409}, {500, InternalError}}});
    rows.push_back({.Name = "Chat.ListRooms",
                    .Invoke = Invoke([r =
                                          [] {
                                              ChatRoomListRequest r{};
                                              r.Page = 1;
                                              r.Limit = 10;
                                              // The type is capitalised in the query, type=Direct,
                                              // but lowercase in the sample response,
                                              // "type":"direct". The spelling sent and the
                                              // spelling received have to be handled separately.
                                              // The sample also holds explicit nulls for the last
                                              // read id and the last message.
                                              r.Type = ChatRoomType::Direct;
                                              return r;
                                          }()](Clients& c) mutable { return c.Chat.ListRoomsAsync(&r); }),
                    .Method = "GET",
                    .Target = "api/chat/rooms?page=1&limit=10&type=Direct",
                    .Route = "/api/chat/rooms",
                    .SuccessData = R"({"items":[{"id":"r","type":"direct","members":["a"],"lastReadMessageId":null,"lastMessage":null}]})",
                    .DataName = "ChatRoomListResponse",
                    .Errors = plain});
    rows.push_back({.Name = "Chat.ListTopics",
                    .Invoke = Invoke([](Clients& c) { return c.Chat.ListTopicsAsync(); }),
                    .Method = "GET",
                    .Target = "api/chat/random/topics",
                    .Route = "/api/chat/random/topics",
                    .SuccessData = R"({"items":[{"topicId":"t","capacity":30,"roomCount":2}]})",
                    .DataName = "RandomChatTopicListResponse",
                    .Errors = plain});
    // The 404 text deliberately does not separate a missing room from one the caller may not
    // enter, so that room ids cannot be probed. It also occurs in normal use: a DIRECT room is
    // created by its first message, and the text tells clients to treat the 404 as an empty
    // history.
    rows.push_back({.Name = "Chat.ListMessages",
                    .Invoke = Invoke([r =
                                          [] {
                                              ChatMessageListRequest r{};
                                              // The slash must be encoded in a query value too, so
                                              // "r/1" becomes r%2F1, the same treatment the path
                                              // segment gets in Inventory.Get.
                                              r.RoomId = "r/1";
                                              r.Limit = 50;
                                              return r;
                                          }()](Clients& c) mutable { return c.Chat.ListMessagesAsync(&r); }),
                    .Method = "GET",
                    .Target = "api/chat/messages?roomId=r%2F1&limit=50",
                    .Route = "/api/chat/messages",
                    .SuccessData = R"({"items":[{"id":"m","senderType":"SYSTEM","timestamp":1,"metadata":"AQID"}],"isEnd":true})",
                    .DataName = "ChatMessageListResponse",
                    .Errors = {{401, Unauthorized},
                               {403, Forbidden},
                               {404,
                                "CHAT_ROOM_NOT_FOUND — 방이 없거나 호출자에게 접근 권한이 없음. 두 경우는 방 존재 열거를 막기 위해 "
                                "의도적으로 구분하지 않는다. DIRECT 방은 첫 메시지 전송 시 생성되므로 아직 대화가 없는 상대의 방을 "
                                "조회하면 정상 흐름에서도 이 코드가 내려간다 — 클라이언트는 빈 이력으로 처리한다"},
                               {500, InternalError}}});
    return rows;
}

}  // namespace cb::testapi
