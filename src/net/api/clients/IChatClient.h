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
    virtual ~IChatClient() = default;
    virtual async::Task<ApiResultOf<ChatReportResponse>> ReportAsync(ChatReportRequest* body, async::CancellationToken token = {}) = 0;
    virtual async::Task<ApiResult> MarkReadAsync(ChatReadRequest* body, async::CancellationToken token = {}) = 0;
    virtual async::Task<ApiResultOf<RandomChatJoinResponse>> JoinAsync(RandomChatJoinRequest* body, async::CancellationToken token = {}) = 0;
    virtual async::Task<ApiResult> LeaveGroupAsync(ChatLeaveGroupRequest* body, async::CancellationToken token = {}) = 0;
    virtual async::Task<ApiResult> JoinGroupAsync(ChatJoinGroupRequest* body, async::CancellationToken token = {}) = 0;
    virtual async::Task<ApiResultOf<ChatBlockListResponse>> ListBlockedAsync(ChatBlockListRequest* request, async::CancellationToken token = {}) = 0;
    virtual async::Task<ApiResult> BlockAsync(ChatBlockRequest* body, async::CancellationToken token = {}) = 0;
    virtual async::Task<ApiResult> UnblockAsync(ChatBlockRequest* body, async::CancellationToken token = {}) = 0;
    virtual async::Task<ApiResultOf<ChatRoomListResponse>> ListRoomsAsync(ChatRoomListRequest* request, async::CancellationToken token = {}) = 0;
    virtual async::Task<ApiResultOf<RandomChatTopicListResponse>> ListTopicsAsync(async::CancellationToken token = {}) = 0;
    virtual async::Task<ApiResultOf<ChatMessageListResponse>> ListMessagesAsync(ChatMessageListRequest* request, async::CancellationToken token = {}) = 0;
};

}  // namespace cb::net::api
