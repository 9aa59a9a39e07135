/*
 * Sets the contract for chat calls, all asynchronous and all ending in an ApiResult, with or
 * without data. Callers can depend on it without knowing ApiClientBase or the operation shapes,
 * which belong to the implementing class.
 */
#pragma once
// The chat service over plain requests: reports, read marks, random and group rooms, blocks,
// rooms and message pages. The game calls none of them.

#include <optional>
#include <string>

#include "net/api/records/ChatRecords.h"
#include "net/common/ApiResult.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::net::api {

class IChatClient {
public:
    // Virtual so that deleting a client through this interface also runs the destructor of the
    // implementing class.
    virtual ~IChatClient() = default;
    // The record is passed as a raw pointer, so ownership stays outside the signature and the
    // caller keeps the record alive.
    virtual platform::async::Task<ApiResultOf<ChatReportResponse>> ReportAsync(ChatReportRequest* body, platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResult> MarkReadAsync(ChatReadRequest* body, platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<RandomChatJoinResponse>> JoinAsync(RandomChatJoinRequest* body, platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResult> LeaveGroupAsync(ChatLeaveGroupRequest* body, platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResult> JoinGroupAsync(ChatJoinGroupRequest* body, platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<ChatBlockListResponse>> ListBlockedAsync(ChatBlockListRequest* request, platform::async::CancellationToken token = {}) = 0;
    // The result tells success or failure but returns no updated block list; ListBlockedAsync is
    // the call that reads it.
    virtual platform::async::Task<ApiResult> BlockAsync(ChatBlockRequest* body, platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResult> UnblockAsync(ChatBlockRequest* body, platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<ChatRoomListResponse>> ListRoomsAsync(ChatRoomListRequest* request, platform::async::CancellationToken token = {}) = 0;
    // Takes no request record, so the caller has no filter or page to set.
    virtual platform::async::Task<ApiResultOf<RandomChatTopicListResponse>> ListTopicsAsync(platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<ChatMessageListResponse>> ListMessagesAsync(ChatMessageListRequest* request, platform::async::CancellationToken token = {}) = 0;
};

}  // namespace cb::net::api
