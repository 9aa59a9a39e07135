/*
 * Declares the chat client that callers reach through IChatClient, with two layers for each route.
 * The outer methods override the interface and deliver an ApiResult or ApiResultOf, while the
 * matching Core methods take the same arguments and deliver the bare response, or nothing. A
 * static OperationShape stands beside each pair. The class adds no per-object fields of its own,
 * so whatever state a call needs comes from ApiClientBase and the arguments.
 */
#pragma once
// The chat routes over the shared operation shape.

#include "net/api/clients/IChatClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

class ChatClient final : public ApiClientBase, public IChatClient {
public:
    using ApiClientBase::ApiClientBase;

    // One shape per route, shared by all instances. These are declarations, so a new name here
    // also needs a single definition in a source file, or code that uses it will not link.
    static const OperationShape Report, MarkRead, Join, LeaveGroup, JoinGroup, ListBlocked, Block, Unblock, ListRooms, ListTopics, ListMessages;

    // The token default repeats the one in IChatClient. C++ picks a default argument by the static
    // type of the call, so keep both equal or the same call would differ through the interface.
    platform::async::Task<ApiResultOf<ChatReportResponse>> ReportAsync(ChatReportRequest* body, platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResult> MarkReadAsync(ChatReadRequest* body, platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<RandomChatJoinResponse>> JoinAsync(RandomChatJoinRequest* body, platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResult> LeaveGroupAsync(ChatLeaveGroupRequest* body, platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResult> JoinGroupAsync(ChatJoinGroupRequest* body, platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<ChatBlockListResponse>> ListBlockedAsync(ChatBlockListRequest* request, platform::async::CancellationToken token = {}) override;
    // Blocking and unblocking take the same record type, so the compiler cannot catch a mix-up of
    // the two.
    platform::async::Task<ApiResult> BlockAsync(ChatBlockRequest* body, platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResult> UnblockAsync(ChatBlockRequest* body, platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<ChatRoomListResponse>> ListRoomsAsync(ChatRoomListRequest* request, platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<RandomChatTopicListResponse>> ListTopicsAsync(platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<ChatMessageListResponse>> ListMessagesAsync(ChatMessageListRequest* request, platform::async::CancellationToken token = {}) override;

    // The Core methods are not part of IChatClient and are reachable through this class alone.
    // Their result type has no place for an error, so a failure cannot come back as a value.
    platform::async::Task<ChatReportResponse> ReportCoreAsync(ChatReportRequest* body, platform::async::CancellationToken token = {});
    // Task<void> here pairs with the plain ApiResult of MarkReadAsync: there is an outcome but no
    // data.
    platform::async::Task<void> MarkReadCoreAsync(ChatReadRequest* body, platform::async::CancellationToken token = {});
    platform::async::Task<RandomChatJoinResponse> JoinCoreAsync(RandomChatJoinRequest* body, platform::async::CancellationToken token = {});
    platform::async::Task<void> LeaveGroupCoreAsync(ChatLeaveGroupRequest* body, platform::async::CancellationToken token = {});
    platform::async::Task<void> JoinGroupCoreAsync(ChatJoinGroupRequest* body, platform::async::CancellationToken token = {});
    platform::async::Task<ChatBlockListResponse> ListBlockedCoreAsync(ChatBlockListRequest* request, platform::async::CancellationToken token = {});
    platform::async::Task<void> BlockCoreAsync(ChatBlockRequest* body, platform::async::CancellationToken token = {});
    platform::async::Task<void> UnblockCoreAsync(ChatBlockRequest* body, platform::async::CancellationToken token = {});
    platform::async::Task<ChatRoomListResponse> ListRoomsCoreAsync(ChatRoomListRequest* request, platform::async::CancellationToken token = {});
    platform::async::Task<RandomChatTopicListResponse> ListTopicsCoreAsync(platform::async::CancellationToken token = {});
    platform::async::Task<ChatMessageListResponse> ListMessagesCoreAsync(ChatMessageListRequest* request, platform::async::CancellationToken token = {});
};

}  // namespace cb::net::api
