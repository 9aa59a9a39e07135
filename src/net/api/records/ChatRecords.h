#pragma once
// The records of the chat routes.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/api/records/RecordShape.h"
#include "net/client/RequestBase.h"

namespace cb::net::api {

enum class ChatReportTargetType : int32_t { MESSAGE = 0, USER = 1, ROOM = 2 };

inline std::span<const EnumEntry<ChatReportTargetType>> EnumEntries(ChatReportTargetType) {
    static constexpr std::array<EnumEntry<ChatReportTargetType>, 3> Entries{{
        {ChatReportTargetType::MESSAGE, "MESSAGE", "MESSAGE"},
        {ChatReportTargetType::USER, "USER", "USER"},
        {ChatReportTargetType::ROOM, "ROOM", "ROOM"},
    }};
    return Entries;
}

enum class ChatReportScope : int32_t { Global = 0, Team = 1, Direct = 2, Room = 3 };

inline std::span<const EnumEntry<ChatReportScope>> EnumEntries(ChatReportScope) {
    static constexpr std::array<EnumEntry<ChatReportScope>, 4> Entries{{
        {ChatReportScope::Global, "Global", "global"},
        {ChatReportScope::Team, "Team", "team"},
        {ChatReportScope::Direct, "Direct", "direct"},
        {ChatReportScope::Room, "Room", "room"},
    }};
    return Entries;
}

enum class FriendReportReason : int32_t { ABUSE = 0, SPAM = 1, INAPPROPRIATE_NAME = 2, CHEATING = 3, OTHER = 4 };

inline std::span<const EnumEntry<FriendReportReason>> EnumEntries(FriendReportReason) {
    static constexpr std::array<EnumEntry<FriendReportReason>, 5> Entries{{
        {FriendReportReason::ABUSE, "ABUSE", "ABUSE"},
        {FriendReportReason::SPAM, "SPAM", "SPAM"},
        {FriendReportReason::INAPPROPRIATE_NAME, "INAPPROPRIATE_NAME", "INAPPROPRIATE_NAME"},
        {FriendReportReason::CHEATING, "CHEATING", "CHEATING"},
        {FriendReportReason::OTHER, "OTHER", "OTHER"},
    }};
    return Entries;
}

enum class RandomChatJoinIntent : int32_t { RESUME = 0, MOVE = 1 };

inline std::span<const EnumEntry<RandomChatJoinIntent>> EnumEntries(RandomChatJoinIntent) {
    static constexpr std::array<EnumEntry<RandomChatJoinIntent>, 2> Entries{{
        {RandomChatJoinIntent::RESUME, "RESUME", "RESUME"},
        {RandomChatJoinIntent::MOVE, "MOVE", "MOVE"},
    }};
    return Entries;
}

enum class RandomChatAssignmentOutcome : int32_t { INITIAL = 0, MOVED = 1, RETAINED = 2 };

inline std::span<const EnumEntry<RandomChatAssignmentOutcome>> EnumEntries(RandomChatAssignmentOutcome) {
    static constexpr std::array<EnumEntry<RandomChatAssignmentOutcome>, 3> Entries{{
        {RandomChatAssignmentOutcome::INITIAL, "INITIAL", "INITIAL"},
        {RandomChatAssignmentOutcome::MOVED, "MOVED", "MOVED"},
        {RandomChatAssignmentOutcome::RETAINED, "RETAINED", "RETAINED"},
    }};
    return Entries;
}

enum class RandomChatRetentionReason : int32_t { RESUME_EXISTING = 0, NO_ALTERNATE_ROOM = 1, CONTENTION = 2 };

inline std::span<const EnumEntry<RandomChatRetentionReason>> EnumEntries(RandomChatRetentionReason) {
    static constexpr std::array<EnumEntry<RandomChatRetentionReason>, 3> Entries{{
        {RandomChatRetentionReason::RESUME_EXISTING, "RESUME_EXISTING", "RESUME_EXISTING"},
        {RandomChatRetentionReason::NO_ALTERNATE_ROOM, "NO_ALTERNATE_ROOM", "NO_ALTERNATE_ROOM"},
        {RandomChatRetentionReason::CONTENTION, "CONTENTION", "CONTENTION"},
    }};
    return Entries;
}

enum class ChatRoomType : int32_t { Global = 0, Group = 1, Direct = 2 };

inline std::span<const EnumEntry<ChatRoomType>> EnumEntries(ChatRoomType) {
    static constexpr std::array<EnumEntry<ChatRoomType>, 3> Entries{{
        {ChatRoomType::Global, "Global", "global"},
        {ChatRoomType::Group, "Group", "group"},
        {ChatRoomType::Direct, "Direct", "direct"},
    }};
    return Entries;
}

enum class ChatSenderType : int32_t { PLAYER = 0, SYSTEM = 1 };

inline std::span<const EnumEntry<ChatSenderType>> EnumEntries(ChatSenderType) {
    static constexpr std::array<EnumEntry<ChatSenderType>, 2> Entries{{
        {ChatSenderType::PLAYER, "PLAYER", "PLAYER"},
        {ChatSenderType::SYSTEM, "SYSTEM", "SYSTEM"},
    }};
    return Entries;
}

struct ChatReportRequest : RequestBase {
    static constexpr std::string_view RecordName = "ChatReportRequest";
    ChatReportTargetType TargetType = ChatReportTargetType::MESSAGE;
    std::optional<std::string> MessageId;
    std::optional<std::string> RoomId;
    std::optional<ChatReportScope> Scope;
    std::optional<std::string> ReportedPlayerId;
    FriendReportReason Reason = FriendReportReason::ABUSE;
    std::optional<std::string> Detail;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("targetType", r.TargetType, Presence::Required);
        v("messageId", r.MessageId, Presence::Optional);
        v("roomId", r.RoomId, Presence::Optional);
        v("scope", r.Scope, Presence::Optional);
        v("reportedPlayerId", r.ReportedPlayerId, Presence::Required);
        v("reason", r.Reason, Presence::Required);
        v("detail", r.Detail, Presence::Optional);
    }
};

struct ChatReportResponse {
    static constexpr std::string_view RecordName = "ChatReportResponse";
    bool Accepted = false;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("accepted", r.Accepted, Presence::Required);
    }
};

struct ChatReadRequest : RequestBase {
    static constexpr std::string_view RecordName = "ChatReadRequest";
    std::optional<std::string> RoomId;
    std::optional<std::string> LastReadMessageId;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("roomId", r.RoomId, Presence::Required);
        v("lastReadMessageId", r.LastReadMessageId, Presence::Required);
    }
};

struct RandomChatJoinRequest : RequestBase {
    static constexpr std::string_view RecordName = "RandomChatJoinRequest";
    std::optional<std::string> TopicId;
    std::optional<RandomChatJoinIntent> Intent;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("topicId", r.TopicId, Presence::Required);
        v("intent", r.Intent, Presence::Optional);
    }
};

struct RandomChatJoinResponse {
    static constexpr std::string_view RecordName = "RandomChatJoinResponse";
    std::optional<std::string> RoomId;
    std::optional<std::string> JoinToken;
    int32_t MemberCount = 0;
    int32_t Capacity = 0;
    RandomChatAssignmentOutcome AssignmentOutcome = RandomChatAssignmentOutcome::INITIAL;
    std::optional<RandomChatRetentionReason> RetentionReason;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("roomId", r.RoomId, Presence::Required);
        v("joinToken", r.JoinToken, Presence::Required);
        v("memberCount", r.MemberCount, Presence::Required);
        v("capacity", r.Capacity, Presence::Required);
        v("assignmentOutcome", r.AssignmentOutcome, Presence::Required);
        v("retentionReason", r.RetentionReason, Presence::Optional);
    }
};

struct ChatJoinGroupRequest : RequestBase {
    static constexpr std::string_view RecordName = "ChatJoinGroupRequest";
    std::optional<std::string> GroupId;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("groupId", r.GroupId, Presence::Required);
    }
};

struct ChatLeaveGroupRequest : RequestBase {
    static constexpr std::string_view RecordName = "ChatLeaveGroupRequest";
    std::optional<std::string> GroupId;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("groupId", r.GroupId, Presence::Required);
    }
};

struct ChatBlockRequest : RequestBase {
    static constexpr std::string_view RecordName = "ChatBlockRequest";
    std::optional<std::string> BlockedPlayerId;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("blockedPlayerId", r.BlockedPlayerId, Presence::Required);
    }
};

struct ChatBlockListRequest : RequestBase {
    static constexpr std::string_view RecordName = "ChatBlockListRequest";
    int32_t Page = 0;
    int32_t Limit = 0;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("page", r.Page, Presence::NonNull);
        v("limit", r.Limit, Presence::NonNull);
    }
};

struct ChatBlockResponse {
    static constexpr std::string_view RecordName = "ChatBlockResponse";
    std::optional<std::string> PlayerId;
    std::optional<std::string> Nickname;
    std::optional<std::string> BlockedAt;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("playerId", r.PlayerId, Presence::Required);
        v("nickname", r.Nickname, Presence::Optional);
        v("blockedAt", r.BlockedAt, Presence::Required);
    }
};

struct ChatRoomListRequest : RequestBase {
    static constexpr std::string_view RecordName = "ChatRoomListRequest";
    int32_t Page = 0;
    int32_t Limit = 0;
    std::optional<ChatRoomType> Type;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("page", r.Page, Presence::NonNull);
        v("limit", r.Limit, Presence::NonNull);
        v("type", r.Type, Presence::Optional);
    }
};

struct ChatRoomLastMessageResponse {
    static constexpr std::string_view RecordName = "ChatRoomLastMessageResponse";
    std::optional<std::string> Id;
    std::optional<std::string> SenderPlayerId;
    ChatSenderType SenderType = ChatSenderType::PLAYER;
    std::optional<std::string> Message;
    int64_t Timestamp = 0;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("id", r.Id, Presence::Required);
        v("senderPlayerId", r.SenderPlayerId, Presence::Required);
        v("senderType", r.SenderType, Presence::Required);
        v("message", r.Message, Presence::Required);
        v("timestamp", r.Timestamp, Presence::Required);
    }
};

struct ChatRoomResponse {
    static constexpr std::string_view RecordName = "ChatRoomResponse";
    std::optional<std::string> Id;
    ChatRoomType Type = ChatRoomType::Global;
    // "Members" in the API document; that name is the record's member list here.
    std::optional<std::vector<std::string>> RoomMembers = std::vector<std::string>{};
    std::optional<std::string> CreatedAt;
    int32_t UnreadCount = 0;
    std::optional<std::string> LastReadMessageId;
    std::optional<ChatRoomLastMessageResponse> LastMessage;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("id", r.Id, Presence::Required);
        v("type", r.Type, Presence::Required);
        v("members", r.RoomMembers, Presence::Required);
        v("createdAt", r.CreatedAt, Presence::Required);
        v("unreadCount", r.UnreadCount, Presence::Required);
        v("lastReadMessageId", r.LastReadMessageId, Presence::PresentMayBeNull);
        v("lastMessage", r.LastMessage, Presence::PresentMayBeNull);
    }
};

struct ChatRoomListResponse {
    static constexpr std::string_view RecordName = "ChatRoomListResponse";
    std::optional<std::vector<ChatRoomResponse>> Items = std::vector<ChatRoomResponse>{};
    int32_t TotalPage = 0;
    int32_t CurrentPage = 0;
    int32_t TotalCount = 0;
    int32_t CurrentCount = 0;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("items", r.Items, Presence::Required);
        v("totalPage", r.TotalPage, Presence::Required);
        v("currentPage", r.CurrentPage, Presence::Required);
        v("totalCount", r.TotalCount, Presence::Required);
        v("currentCount", r.CurrentCount, Presence::Required);
    }
};

struct ChatBlockListResponse {
    static constexpr std::string_view RecordName = "ChatBlockListResponse";
    std::optional<std::vector<ChatBlockResponse>> Items = std::vector<ChatBlockResponse>{};
    int32_t TotalPage = 0;
    int32_t CurrentPage = 0;
    int32_t TotalCount = 0;
    int32_t CurrentCount = 0;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("items", r.Items, Presence::Required);
        v("totalPage", r.TotalPage, Presence::Required);
        v("currentPage", r.CurrentPage, Presence::Required);
        v("totalCount", r.TotalCount, Presence::Required);
        v("currentCount", r.CurrentCount, Presence::Required);
    }
};

struct RandomChatTopicView {
    static constexpr std::string_view RecordName = "RandomChatTopicView";
    std::optional<std::string> TopicId;
    int32_t Capacity = 0;
    int32_t RoomCount = 0;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("topicId", r.TopicId, Presence::Required);
        v("capacity", r.Capacity, Presence::Required);
        v("roomCount", r.RoomCount, Presence::Required);
    }
};

struct RandomChatTopicListResponse {
    static constexpr std::string_view RecordName = "RandomChatTopicListResponse";
    std::optional<std::vector<RandomChatTopicView>> Items = std::vector<RandomChatTopicView>{};
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("items", r.Items, Presence::Required);
    }
};

struct ChatMessageListRequest : RequestBase {
    static constexpr std::string_view RecordName = "ChatMessageListRequest";
    std::optional<std::string> RoomId;
    std::optional<std::string> Cursor;
    int32_t Limit = 0;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("roomId", r.RoomId, Presence::Required);
        v("cursor", r.Cursor, Presence::Optional);
        v("limit", r.Limit, Presence::NonNull);
    }
};

struct ChatMessageResponse {
    static constexpr std::string_view RecordName = "ChatMessageResponse";
    std::optional<std::string> Id;
    std::optional<std::string> SenderPlayerId;
    ChatSenderType SenderType = ChatSenderType::PLAYER;
    std::optional<std::string> Message;
    int64_t Timestamp = 0;
    std::optional<std::vector<uint8_t>> Metadata;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("id", r.Id, Presence::Required);
        v("senderPlayerId", r.SenderPlayerId, Presence::Required);
        v("senderType", r.SenderType, Presence::Required);
        v("message", r.Message, Presence::Required);
        v("timestamp", r.Timestamp, Presence::Required);
        v("metadata", r.Metadata, Presence::Optional);
    }
};

struct ChatMessageListResponse {
    static constexpr std::string_view RecordName = "ChatMessageListResponse";
    std::optional<std::vector<ChatMessageResponse>> Items = std::vector<ChatMessageResponse>{};
    std::optional<std::string> Cursor;
    int32_t CurrentCount = 0;
    bool IsEnd = false;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("items", r.Items, Presence::Required);
        v("cursor", r.Cursor, Presence::Optional);
        v("currentCount", r.CurrentCount, Presence::Required);
        v("isEnd", r.IsEnd, Presence::Required);
    }
};

}  // namespace cb::net::api
