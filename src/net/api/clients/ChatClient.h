#pragma once
// The chat routes over the shared operation shape.

#include "net/api/clients/IChatClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

class ChatClient final : public ApiClientBase, public IChatClient {
public:
    using ApiClientBase::ApiClientBase;

    static const OperationShape Report, MarkRead, Join, LeaveGroup, JoinGroup, ListBlocked, Block, Unblock, ListRooms, ListTopics, ListMessages;

    async::Task<ApiResultOf<ChatReportResponse>> ReportAsync(ChatReportRequest* body, async::CancellationToken token = {}) override;
    async::Task<ApiResult> MarkReadAsync(ChatReadRequest* body, async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<RandomChatJoinResponse>> JoinAsync(RandomChatJoinRequest* body, async::CancellationToken token = {}) override;
    async::Task<ApiResult> LeaveGroupAsync(ChatLeaveGroupRequest* body, async::CancellationToken token = {}) override;
    async::Task<ApiResult> JoinGroupAsync(ChatJoinGroupRequest* body, async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<ChatBlockListResponse>> ListBlockedAsync(ChatBlockListRequest* request, async::CancellationToken token = {}) override;
    async::Task<ApiResult> BlockAsync(ChatBlockRequest* body, async::CancellationToken token = {}) override;
    async::Task<ApiResult> UnblockAsync(ChatBlockRequest* body, async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<ChatRoomListResponse>> ListRoomsAsync(ChatRoomListRequest* request, async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<RandomChatTopicListResponse>> ListTopicsAsync(async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<ChatMessageListResponse>> ListMessagesAsync(ChatMessageListRequest* request, async::CancellationToken token = {}) override;

    async::Task<ChatReportResponse> ReportCoreAsync(ChatReportRequest* body, async::CancellationToken token = {});
    async::Task<void> MarkReadCoreAsync(ChatReadRequest* body, async::CancellationToken token = {});
    async::Task<RandomChatJoinResponse> JoinCoreAsync(RandomChatJoinRequest* body, async::CancellationToken token = {});
    async::Task<void> LeaveGroupCoreAsync(ChatLeaveGroupRequest* body, async::CancellationToken token = {});
    async::Task<void> JoinGroupCoreAsync(ChatJoinGroupRequest* body, async::CancellationToken token = {});
    async::Task<ChatBlockListResponse> ListBlockedCoreAsync(ChatBlockListRequest* request, async::CancellationToken token = {});
    async::Task<void> BlockCoreAsync(ChatBlockRequest* body, async::CancellationToken token = {});
    async::Task<void> UnblockCoreAsync(ChatBlockRequest* body, async::CancellationToken token = {});
    async::Task<ChatRoomListResponse> ListRoomsCoreAsync(ChatRoomListRequest* request, async::CancellationToken token = {});
    async::Task<RandomChatTopicListResponse> ListTopicsCoreAsync(async::CancellationToken token = {});
    async::Task<ChatMessageListResponse> ListMessagesCoreAsync(ChatMessageListRequest* request, async::CancellationToken token = {});
};

}  // namespace cb::net::api
