/*
 * Maps the chat routes for reports, read marks, random rooms, groups, blocks and message history
 * onto the shared exchange helpers. Each public Async method wraps its Core method in a lambda,
 * and the base class turns the outcome into a result object, with or without data. The Core method
 * chooses the exchange by how the request travels: as a body for POST, as a query for GET, or not
 * at all for the topic list. Route, success status and documented errors sit in one constant shape
 * per operation, and the class keeps no chat state of its own.
 */
#include "net/api/clients/ChatClient.h"

namespace cb::net::api {

namespace {

// The 404 covers a target that is absent, does not match or is out of reach, so a caller cannot
// tell these apart. The 429 counts new reports per reporter over a rolling 24 hours, not per
// calendar day.
constexpr DocumentedStatus ChatReportErrors[] = {
    {400, "대상 유형별 필드 조합 오류 — INVALID_CHAT_REPORT_TARGET\n\nerrorType: INVALID_CHAT_REPORT_TARGET (Invalid chat report target.)"},
    Unauthorized401,
    Forbidden403,
    {404, "대상 부재·불일치 또는 접근 불가 — TARGET_NOT_FOUND\n\nerrorType: TARGET_NOT_FOUND (Chat report target not found.)"},
    {429, "신고자당 rolling 24시간 신규 신고 상한 초과 — CHAT_REPORT_RATE_LIMITED\n\nerrorType: CHAT_REPORT_RATE_LIMITED (Chat report rate limit exceeded.)"},
    InternalError500};
// The 404 has two meanings, told apart by code: the room is missing or closed to the caller, or
// the message does not belong to that room.
constexpr DocumentedStatus ChatMarkReadErrors[] = {
    {400, "roomId 또는 lastReadMessageId 형식 오류 — VALIDATION_FAILED"},
    Unauthorized401,
    Forbidden403,
    {404, "CHAT_ROOM_NOT_FOUND — 방이 없거나 접근 권한이 없음(열거 방지를 위해 구분하지 않음) / CHAT_MESSAGE_NOT_FOUND — lastReadMessageId가 그 방의 메시지가 아님"},
    InternalError500};
// Both 409 cases, all rooms full and a competing join by the same player, are worth a retry after
// a short wait. The 429 is a separate cooldown per player and topic, and the 400 for an inactive
// topic is not described as retryable.
constexpr DocumentedStatus ChatJoinErrors[] = {
    {400, "형식 오류 또는 비활성 토픽 — RANDOM_CHAT_TOPIC_INACTIVE"},
    Unauthorized401,
    Forbidden403,
    {409, "모든 방 만석, 또는 RANDOM_CHAT_JOIN_BUSY — 같은 player의 join 락 경합이나 join 도중 기존 assignment 변경. 두 경우 모두 잠시 후 재시도"},
    {429, "player/topic별 join 안전 쿨다운 — TOO_MANY_REQUESTS"},
    InternalError500};
// Only a blank or overlong group id is listed as a request error. An unknown group or one the
// player is not in has no documented status.
constexpr DocumentedStatus ChatLeaveGroupErrors[] = {
    {400, "groupId 공백 또는 길이 초과 — VALIDATION_FAILED"},
    Unauthorized401,
    Forbidden403,
    InternalError500};
constexpr DocumentedStatus ChatJoinGroupErrors[] = {
    {400, "groupId 공백 또는 길이 초과 — VALIDATION_FAILED"},
    Unauthorized401,
    Forbidden403,
    InternalError500};
// The 409 does not concern the list itself: it says that this game keeps its own block ledger. The
// block and unblock tables carry it too, so all three routes are then to be replaced by the game's
// own block API.
constexpr DocumentedStatus ChatListBlockedErrors[] = {
    Unauthorized401,
    Forbidden403,
    {409, "CHAT_BLOCK_LEDGER_NOT_DEFAULT — 이 게임은 자기 차단 원장을 쓴다\n\nerrorType: CHAT_BLOCK_LEDGER_NOT_DEFAULT (This game uses its own block ledger; use the game-specific block API.)"},
    InternalError500};
// Blocking oneself is the documented 400. The unblock table has no such entry.
constexpr DocumentedStatus ChatBlockErrors[] = {
    {400, "VALIDATION_FAILED — 자기 자신을 차단"},
    Unauthorized401,
    Forbidden403,
    {409, "CHAT_BLOCK_LEDGER_NOT_DEFAULT — 이 게임은 자기 차단 원장을 쓴다. 게임별 차단 API 를 사용한다\n\nerrorType: CHAT_BLOCK_LEDGER_NOT_DEFAULT (This game uses its own block ledger; use the game-specific block API.)"},
    InternalError500};
constexpr DocumentedStatus ChatUnblockErrors[] = {
    Unauthorized401,
    Forbidden403,
    {409, "CHAT_BLOCK_LEDGER_NOT_DEFAULT — 이 게임은 자기 차단 원장을 쓴다\n\nerrorType: CHAT_BLOCK_LEDGER_NOT_DEFAULT (This game uses its own block ledger; use the game-specific block API.)"},
    InternalError500};
constexpr DocumentedStatus ChatListRoomsErrors[] = {
    Unauthorized401,
    Forbidden403,
    InternalError500};
constexpr DocumentedStatus ChatListTopicsErrors[] = {
    Unauthorized401,
    Forbidden403,
    InternalError500};
// A 404 can be part of normal use. A direct room comes into being with its first message, so
// opening the history of someone never written to gives 404, to be shown as an empty history. A
// room without access gives the same code on purpose, to hide that it exists.
constexpr DocumentedStatus ChatListMessagesErrors[] = {
    Unauthorized401,
    Forbidden403,
    {404, "CHAT_ROOM_NOT_FOUND — 방이 없거나 호출자에게 접근 권한이 없음. 두 경우는 방 존재 열거를 막기 위해 의도적으로 구분하지 않는다. DIRECT 방은 첫 메시지 전송 시 생성되므로 아직 대화가 없는 상대의 방을 조회하면 정상 흐름에서도 이 코드가 내려간다 — 클라이언트는 빈 이력으로 처리한다"},
    InternalError500};

}  // namespace

// In order: verb, path, success status, response record name and error table. An empty record name
// marks the routes whose Core method returns no data.
const OperationShape ChatClient::Report{"POST", "api/chat/report", 200, ChatReportResponse::RecordName, ChatReportErrors};
const OperationShape ChatClient::MarkRead{"POST", "api/chat/read", 200, {}, ChatMarkReadErrors};
const OperationShape ChatClient::Join{"POST", "api/chat/random/join", 200, RandomChatJoinResponse::RecordName, ChatJoinErrors};
const OperationShape ChatClient::LeaveGroup{"POST", "api/chat/leave-group", 200, {}, ChatLeaveGroupErrors};
const OperationShape ChatClient::JoinGroup{"POST", "api/chat/join-group", 200, {}, ChatJoinGroupErrors};
// Listing and blocking share one path and differ only by verb, so a path alone does not identify
// an operation.
const OperationShape ChatClient::ListBlocked{"GET", "api/chat/blocks", 200, ChatBlockListResponse::RecordName, ChatListBlockedErrors};
const OperationShape ChatClient::Block{"POST", "api/chat/blocks", 200, {}, ChatBlockErrors};
// Unblocking is a POST to its own path, not a DELETE, and takes the same request type as blocking.
const OperationShape ChatClient::Unblock{"POST", "api/chat/blocks/remove", 200, {}, ChatUnblockErrors};
const OperationShape ChatClient::ListRooms{"GET", "api/chat/rooms", 200, ChatRoomListResponse::RecordName, ChatListRoomsErrors};
const OperationShape ChatClient::ListTopics{"GET", "api/chat/random/topics", 200, RandomChatTopicListResponse::RecordName, ChatListTopicsErrors};
const OperationShape ChatClient::ListMessages{"GET", "api/chat/messages", 200, ChatMessageListResponse::RecordName, ChatListMessagesErrors};

platform::async::Task<ApiResultOf<ChatReportResponse>> ChatClient::ReportAsync(ChatReportRequest* body, platform::async::CancellationToken token) {
    // The lambda holds the body by pointer, so the caller must keep the request alive while the
    // call may read it. The same holds for the other wrappers that take a request.
    return RunForResultAsync<ChatReportResponse>([this, body, token]() mutable { return ReportCoreAsync(body, token); });
}

platform::async::Task<ApiResult> ChatClient::MarkReadAsync(ChatReadRequest* body, platform::async::CancellationToken token) {
    // Success here says only that the call went through; there is no payload to read.
    return RunWithoutDataAsync([this, body, token]() mutable { return MarkReadCoreAsync(body, token); });
}

platform::async::Task<ApiResultOf<RandomChatJoinResponse>> ChatClient::JoinAsync(RandomChatJoinRequest* body, platform::async::CancellationToken token) {
    return RunForResultAsync<RandomChatJoinResponse>([this, body, token]() mutable { return JoinCoreAsync(body, token); });
}

platform::async::Task<ApiResult> ChatClient::LeaveGroupAsync(ChatLeaveGroupRequest* body, platform::async::CancellationToken token) {
    return RunWithoutDataAsync([this, body, token]() mutable { return LeaveGroupCoreAsync(body, token); });
}

platform::async::Task<ApiResult> ChatClient::JoinGroupAsync(ChatJoinGroupRequest* body, platform::async::CancellationToken token) {
    return RunWithoutDataAsync([this, body, token]() mutable { return JoinGroupCoreAsync(body, token); });
}

platform::async::Task<ApiResultOf<ChatBlockListResponse>> ChatClient::ListBlockedAsync(ChatBlockListRequest* request, platform::async::CancellationToken token) {
    // A GET request object is captured in the same way as a body, and the difference in how it is
    // sent appears only in the Core method.
    return RunForResultAsync<ChatBlockListResponse>([this, request, token]() mutable { return ListBlockedCoreAsync(request, token); });
}

platform::async::Task<ApiResult> ChatClient::BlockAsync(ChatBlockRequest* body, platform::async::CancellationToken token) {
    // BlockAsync and UnblockAsync have identical signatures, so the compiler will not notice if
    // their Core calls are swapped.
    return RunWithoutDataAsync([this, body, token]() mutable { return BlockCoreAsync(body, token); });
}

platform::async::Task<ApiResult> ChatClient::UnblockAsync(ChatBlockRequest* body, platform::async::CancellationToken token) {
    return RunWithoutDataAsync([this, body, token]() mutable { return UnblockCoreAsync(body, token); });
}

platform::async::Task<ApiResultOf<ChatRoomListResponse>> ChatClient::ListRoomsAsync(ChatRoomListRequest* request, platform::async::CancellationToken token) {
    return RunForResultAsync<ChatRoomListResponse>([this, request, token]() mutable { return ListRoomsCoreAsync(request, token); });
}

platform::async::Task<ApiResultOf<RandomChatTopicListResponse>> ChatClient::ListTopicsAsync(platform::async::CancellationToken token) {
    // The only chat operation without a request object, so the lambda captures just the client and
    // the token.
    return RunForResultAsync<RandomChatTopicListResponse>([this, token]() mutable { return ListTopicsCoreAsync(token); });
}

platform::async::Task<ApiResultOf<ChatMessageListResponse>> ChatClient::ListMessagesAsync(ChatMessageListRequest* request, platform::async::CancellationToken token) {
    return RunForResultAsync<ChatMessageListResponse>([this, request, token]() mutable { return ListMessagesCoreAsync(request, token); });
}

platform::async::Task<ChatReportResponse> ChatClient::ReportCoreAsync(ChatReportRequest* body, platform::async::CancellationToken token) {
    // The token is moved because this is its last use here; the wrapper still holds its own copy.
    return BodyExchangeAsync<ChatReportResponse>(Report, body, std::move(token));
}

platform::async::Task<void> ChatClient::MarkReadCoreAsync(ChatReadRequest* body, platform::async::CancellationToken token) {
    return BodyExchangeWithoutDataAsync(MarkRead, body, std::move(token));
}

platform::async::Task<RandomChatJoinResponse> ChatClient::JoinCoreAsync(RandomChatJoinRequest* body, platform::async::CancellationToken token) {
    return BodyExchangeAsync<RandomChatJoinResponse>(Join, body, std::move(token));
}

platform::async::Task<void> ChatClient::LeaveGroupCoreAsync(ChatLeaveGroupRequest* body, platform::async::CancellationToken token) {
    // The join and leave shapes have the same type, so only the name passed here keeps a leave
    // from being sent to the join path.
    return BodyExchangeWithoutDataAsync(LeaveGroup, body, std::move(token));
}

platform::async::Task<void> ChatClient::JoinGroupCoreAsync(ChatJoinGroupRequest* body, platform::async::CancellationToken token) {
    return BodyExchangeWithoutDataAsync(JoinGroup, body, std::move(token));
}

platform::async::Task<ChatBlockListResponse> ChatClient::ListBlockedCoreAsync(ChatBlockListRequest* request, platform::async::CancellationToken token) {
    // Takes the query exchange because the shape is a GET. If the verb in a shape changes, the
    // helper chosen here must be looked at too.
    return QueryExchangeAsync<ChatBlockListResponse>(ListBlocked, request, std::move(token));
}

platform::async::Task<void> ChatClient::BlockCoreAsync(ChatBlockRequest* body, platform::async::CancellationToken token) {
    return BodyExchangeWithoutDataAsync(Block, body, std::move(token));
}

platform::async::Task<void> ChatClient::UnblockCoreAsync(ChatBlockRequest* body, platform::async::CancellationToken token) {
    // Apart from the shape this is the same call as for blocking: one request type serves both
    // directions.
    return BodyExchangeWithoutDataAsync(Unblock, body, std::move(token));
}

platform::async::Task<ChatRoomListResponse> ChatClient::ListRoomsCoreAsync(ChatRoomListRequest* request, platform::async::CancellationToken token) {
    return QueryExchangeAsync<ChatRoomListResponse>(ListRooms, request, std::move(token));
}

platform::async::Task<RandomChatTopicListResponse> ChatClient::ListTopicsCoreAsync(platform::async::CancellationToken token) {
    // The plain exchange takes neither body nor query, so there is no way to filter the topics
    // from here.
    return PlainExchangeAsync<RandomChatTopicListResponse>(ListTopics, std::move(token));
}

platform::async::Task<ChatMessageListResponse> ChatClient::ListMessagesCoreAsync(ChatMessageListRequest* request, platform::async::CancellationToken token) {
    // Error statuses get no special treatment in this method, including the 404 that can stand for
    // an empty history.
    return QueryExchangeAsync<ChatMessageListResponse>(ListMessages, request, std::move(token));
}

}  // namespace cb::net::api
