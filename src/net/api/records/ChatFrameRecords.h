/*
 * Defines the chat frames as structs that list their JSON members for a visitor, along with the
 * converter that chooses among the gateway's frames. Client frames are independent structs,
 * whereas the gateway's chat frames derive from OutboundChatFrame so that one pointer type can
 * carry any of them. RecordName is the static name the converter's table is keyed by, and the
 * virtual TypeName gives the same name for a frame held through its base. A new gateway frame
 * therefore needs a RecordName, a TypeName override, a Members list and a row in the table behind
 * the converter.
 */
#pragma once
// The records of the chat frames that travel over the realtime channel: the client's frames
// (by "op"), and the gateway's frames, one base record whose concrete record the "type"
// discriminator picks (JsonInheritanceConverter). Nothing in the game sends or reads them.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/api/records/ChatRecords.h"
#include "net/api/records/RecordShape.h"

namespace cb::net::api {

// The underscore in Chat_unsubscribe stands where the text has a dot, which a C++ identifier
// cannot contain; the table below holds both spellings.
enum class ChatInboundOp : int32_t { Subscribe = 0, Send = 1, Chat_unsubscribe = 2 };
// The argument's value is ignored, as it only picks the overload by type. The static array keeps
// the returned span valid, and its written count must grow with each added row.
inline std::span<const EnumEntry<ChatInboundOp>> EnumEntries(ChatInboundOp) {
    static constexpr std::array<EnumEntry<ChatInboundOp>, 3> Entries{{
        {ChatInboundOp::Subscribe, "Subscribe", "subscribe"},
        {ChatInboundOp::Send, "Send", "send"},
        {ChatInboundOp::Chat_unsubscribe, "Chat_unsubscribe", "chat.unsubscribe"},
    }};
    return Entries;
}

// The numeric values are this enumeration's own; the texts in the table are separate, so renaming
// an enumerator need not change its text.
enum class ChatScope : int32_t { Global = 0, Team = 1, Direct = 2, Room = 3 };
inline std::span<const EnumEntry<ChatScope>> EnumEntries(ChatScope) {
    static constexpr std::array<EnumEntry<ChatScope>, 4> Entries{{
        {ChatScope::Global, "Global", "global"},
        {ChatScope::Team, "Team", "team"},
        {ChatScope::Direct, "Direct", "direct"},
        {ChatScope::Room, "Room", "room"},
    }};
    return Entries;
}

// The kinds of the gateway's frames as the API document names them; no record uses it.
enum class ChatOutboundType : int32_t {
    Message = 0,
    Subscribed = 1,
    Unsubscribed = 2,
    Room_members_snapshot = 3,
    Room_member_changed = 4,
    Pong = 5,
    Error = 6,
};
// These texts are not the keys that choose a record. The converter compares with record names, so
// the pong frame is found under "ChatPongFrame" and not under "pong" from this table.
inline std::span<const EnumEntry<ChatOutboundType>> EnumEntries(ChatOutboundType) {
    static constexpr std::array<EnumEntry<ChatOutboundType>, 7> Entries{{
        {ChatOutboundType::Message, "Message", "message"},
        {ChatOutboundType::Subscribed, "Subscribed", "subscribed"},
        {ChatOutboundType::Unsubscribed, "Unsubscribed", "unsubscribed"},
        {ChatOutboundType::Room_members_snapshot, "Room_members_snapshot", "room.members.snapshot"},
        {ChatOutboundType::Room_member_changed, "Room_member_changed", "room.member.changed"},
        {ChatOutboundType::Pong, "Pong", "pong"},
        {ChatOutboundType::Error, "Error", "error"},
    }};
    return Entries;
}

enum class ChatRoomMemberAction : int32_t { Join = 0, Leave = 1 };
inline std::span<const EnumEntry<ChatRoomMemberAction>> EnumEntries(ChatRoomMemberAction) {
    static constexpr std::array<EnumEntry<ChatRoomMemberAction>, 2> Entries{{
        {ChatRoomMemberAction::Join, "Join", "join"},
        {ChatRoomMemberAction::Leave, "Leave", "leave"},
    }};
    return Entries;
}

// One flat frame for every chat operation of the client.
struct InboundChatFrame {
    static constexpr std::string_view RecordName = "InboundChatFrame";
    // Being optional keeps a frame with no operation apart from Subscribe, whose value is 0. Scope
    // works the same way with Global.
    std::optional<ChatInboundOp> Op;
    std::optional<ChatScope> Scope;
    std::optional<std::string> GroupId;
    std::optional<std::string> TargetPlayerId;
    std::optional<std::string> RoomId;
    std::optional<std::string> JoinToken;
    std::optional<std::string> Message;
    // An absent value and an empty byte list are different states here.
    std::optional<std::vector<uint8_t>> Metadata;
    std::optional<std::string> ReqId;
    JsonExtensionData AdditionalProperties;

    // All members are marked Optional because one record serves every operation. Nothing here
    // checks that the fields an operation needs are filled in, so that is left to whoever builds
    // the frame.
    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("op", r.Op, Presence::Optional);
        v("scope", r.Scope, Presence::Optional);
        v("groupId", r.GroupId, Presence::Optional);
        v("targetPlayerId", r.TargetPlayerId, Presence::Optional);
        v("roomId", r.RoomId, Presence::Optional);
        v("joinToken", r.JoinToken, Presence::Optional);
        v("message", r.Message, Presence::Optional);
        v("metadata", r.Metadata, Presence::Optional);
        v("reqId", r.ReqId, Presence::Optional);
    }
};

struct ChatSubscribeRequest {
    static constexpr std::string_view RecordName = "ChatSubscribeRequest";
    // Not optional, unlike the scope of InboundChatFrame: a request whose scope was never assigned
    // asks for Global.
    ChatScope Scope = ChatScope::Global;
    std::optional<std::string> GroupId;
    std::optional<std::string> TargetPlayerId;
    std::optional<std::string> RoomId;
    std::optional<std::string> JoinToken;
    JsonExtensionData AdditionalProperties;

    // Only the scope is Required. The list does not tie a scope to an id, so for example Room
    // without a roomId can be built; the caller must pair them.
    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("scope", r.Scope, Presence::Required);
        v("groupId", r.GroupId, Presence::Optional);
        v("targetPlayerId", r.TargetPlayerId, Presence::Optional);
        v("roomId", r.RoomId, Presence::Optional);
        v("joinToken", r.JoinToken, Presence::Optional);
    }
};

// Shares the scope and the three target ids with ChatSubscribeRequest, but carries a message and
// metadata in place of the join token.
struct ChatSendRequest {
    static constexpr std::string_view RecordName = "ChatSendRequest";
    ChatScope Scope = ChatScope::Global;
    std::optional<std::string> GroupId;
    std::optional<std::string> TargetPlayerId;
    std::optional<std::string> RoomId;
    std::optional<std::string> Message;
    std::optional<std::vector<uint8_t>> Metadata;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("scope", r.Scope, Presence::Required);
        v("groupId", r.GroupId, Presence::Optional);
        v("targetPlayerId", r.TargetPlayerId, Presence::Optional);
        v("roomId", r.RoomId, Presence::Optional);
        // Required although the field is an optional, so a default-constructed request does not
        // yet hold a value for it; set the message before the record is written.
        v("message", r.Message, Presence::Required);
        v("metadata", r.Metadata, Presence::Optional);
    }
};

struct RealtimeInboundFrame {
    static constexpr std::string_view RecordName = "RealtimeInboundFrame";
    // Plain text and not a ChatInboundOp, so this record can hold operations that the chat
    // enumeration does not list.
    std::optional<std::string> Op;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("op", r.Op, Presence::Required);
    }
};

// The outgoing counterpart of RealtimeInboundFrame: it declares only the kind, again as free text.
// It is not related by inheritance to OutboundChatFrame, and the converter does not handle it.
struct RealtimeOutboundFrame {
    static constexpr std::string_view RecordName = "RealtimeOutboundFrame";
    std::optional<std::string> Type;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("type", r.Type, Presence::Required);
    }
};

// The base of the gateway's chat frames: only the extension members, which the concrete
// records share. Read and written through JsonInheritanceConverter.
struct OutboundChatFrame {
    static constexpr std::string_view RecordName = "OutboundChatFrame";
    JsonExtensionData AdditionalProperties;

    // Declaring the copy operations means the base has no implicit move. Moving a concrete frame
    // still compiles, moving the frame's own fields but copying the extension members held here.
    OutboundChatFrame() = default;
    OutboundChatFrame(const OutboundChatFrame&) = default;
    OutboundChatFrame& operator=(const OutboundChatFrame&) = default;
    // The converter returns concrete frames as unique_ptr to this base, and deleting them through
    // it needs a virtual destructor.
    virtual ~OutboundChatFrame() = default;
    // The record's own name (the discriminator of a concrete record is its name).
    virtual std::string_view TypeName() const { return RecordName; }

    // Empty, since the base declares no JSON members of its own. A static template cannot be
    // virtual, so a concrete frame's version hides this one instead of overriding it, and the
    // visitor must be applied to the concrete type to see its fields.
    template <class V, class Self>
    static void Members(V&, Self&) {}
};

struct ChatErrorFrame : OutboundChatFrame {
    // Also the discriminator value, so changing this text changes both the JSON that is written
    // and the JSON that is recognised.
    static constexpr std::string_view RecordName = "ChatErrorFrame";
    std::optional<std::string> Code;
    std::optional<std::string> Detail;
    std::optional<std::string> ReqId;
    std::optional<std::string> RoomId;
    // The override is needed although it looks the same as the base's: RecordName is resolved in
    // the class where the function is written. Without it the frame would report
    // "OutboundChatFrame" and be written as the base record, losing its own fields.
    std::string_view TypeName() const override { return RecordName; }

    // The fields are optionals, yet the presence rule is NonNull, not the Optional that the
    // client's frames use for theirs; keep the two apart when adding a member.
    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("code", r.Code, Presence::NonNull);
        v("detail", r.Detail, Presence::NonNull);
        v("reqId", r.ReqId, Presence::NonNull);
        v("roomId", r.RoomId, Presence::NonNull);
    }
};

struct ChatMessageFrame : OutboundChatFrame {
    static constexpr std::string_view RecordName = "ChatMessageFrame";
    std::optional<std::string> RoomId;
    std::optional<std::string> Id;
    std::optional<std::string> SenderPlayerId;
    // The type comes from the included chat records; as an optional it keeps an unset sender type
    // apart from the enumeration's first value.
    std::optional<ChatSenderType> SenderType;
    std::optional<std::string> Message;
    std::optional<int64_t> Timestamp;
    std::optional<std::vector<uint8_t>> Metadata;
    std::string_view TypeName() const override { return RecordName; }

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("roomId", r.RoomId, Presence::NonNull);
        v("id", r.Id, Presence::NonNull);
        v("senderPlayerId", r.SenderPlayerId, Presence::NonNull);
        v("senderType", r.SenderType, Presence::NonNull);
        v("message", r.Message, Presence::NonNull);
        v("timestamp", r.Timestamp, Presence::NonNull);
        // The one member of this frame marked Optional; the six above are NonNull.
        v("metadata", r.Metadata, Presence::Optional);
    }
};

struct ChatPongFrame : OutboundChatFrame {
    static constexpr std::string_view RecordName = "ChatPongFrame";
    // An optional, so a pong without a time is not mistaken for one with timestamp 0.
    std::optional<int64_t> Timestamp;
    std::string_view TypeName() const override { return RecordName; }

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("timestamp", r.Timestamp, Presence::NonNull);
    }
};

struct ChatRoomMemberChangedFrame : OutboundChatFrame {
    static constexpr std::string_view RecordName = "ChatRoomMemberChangedFrame";
    std::optional<std::string> RoomId;
    std::optional<std::string> PlayerId;
    std::optional<ChatRoomMemberAction> Action;
    // A count of 0 is a value in its own right here, distinct from a count that was not given;
    // test the optional before reading it. The same goes for Capacity.
    std::optional<int32_t> MemberCount;
    std::optional<int32_t> Capacity;
    std::string_view TypeName() const override { return RecordName; }

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("roomId", r.RoomId, Presence::NonNull);
        v("playerId", r.PlayerId, Presence::NonNull);
        v("action", r.Action, Presence::NonNull);
        v("memberCount", r.MemberCount, Presence::NonNull);
        v("capacity", r.Capacity, Presence::NonNull);
    }
};

struct ChatRoomMembersSnapshotFrame : OutboundChatFrame {
    static constexpr std::string_view RecordName = "ChatRoomMembersSnapshotFrame";
    std::optional<std::string> RoomId;
    // The list and MemberCount are read as separate members and nothing here compares them, so
    // code that needs them to agree must check that itself.
    std::optional<std::vector<std::string>> PlayerIds;
    std::optional<int32_t> MemberCount;
    std::optional<int32_t> Capacity;
    std::string_view TypeName() const override { return RecordName; }

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("roomId", r.RoomId, Presence::NonNull);
        v("playerIds", r.PlayerIds, Presence::NonNull);
        v("memberCount", r.MemberCount, Presence::NonNull);
        v("capacity", r.Capacity, Presence::NonNull);
    }
};

// Has the same single field as ChatUnsubscribedFrame. Only the record name tells the two apart,
// both in JSON and through TypeName, so a handler must look at the type and not at the contents.
struct ChatSubscribedFrame : OutboundChatFrame {
    static constexpr std::string_view RecordName = "ChatSubscribedFrame";
    std::optional<std::string> RoomId;
    std::string_view TypeName() const override { return RecordName; }

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("roomId", r.RoomId, Presence::NonNull);
    }
};

struct ChatUnsubscribedFrame : OutboundChatFrame {
    static constexpr std::string_view RecordName = "ChatUnsubscribedFrame";
    // May be empty, so check it before using it to find the room that was left.
    std::optional<std::string> RoomId;
    std::string_view TypeName() const override { return RecordName; }

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("roomId", r.RoomId, Presence::NonNull);
    }
};

// Reads and writes the gateway's chat frames through the discriminator "type": its value picks
// the concrete record by the record's name (exact, case-sensitive); no match, or no "type",
// reads as the bare base record, and the discriminator itself is never kept as an extension
// member. Writing puts the record's name first as "type". Failures of the record's own reading
// (a member of the wrong type, an unknown enumeration text) are JsonReadError.
class JsonInheritanceConverter {
public:
    // Applies only to a default-constructed converter; the shared chat converter is built with
    // "type" instead.
    static constexpr std::string_view DefaultDiscriminatorName = "discriminator";

    JsonInheritanceConverter() : discriminatorName_(DefaultDiscriminatorName) {}
    // The name is used both to look up the key when reading and to store it when writing, so text
    // from one converter is recognised only by a converter with the same name.
    explicit JsonInheritanceConverter(std::string discriminatorName) : discriminatorName_(std::move(discriminatorName)) {}
    const std::string& DiscriminatorName() const noexcept { return discriminatorName_; }

    // The chat frames' converter ("type").
    static const JsonInheritanceConverter& ForOutboundChatFrame();

    // None for a JSON null.
    std::unique_ptr<OutboundChatFrame> ReadOutboundChatFrame(std::string_view jsonText) const;
    // For example, a ChatPongFrame with Timestamp 5 gives an object with "type" set to
    // "ChatPongFrame" and "timestamp" set to 5.
    std::string WriteOutboundChatFrame(const OutboundChatFrame& frame) const;

    // The key of a concrete record (its name), the base record's name for the base.
    static std::string_view GetSubtypeDiscriminator(const OutboundChatFrame& frame) { return frame.TypeName(); }

private:
    // No member function changes it after construction, which suits the one const instance that
    // ForOutboundChatFrame hands to all callers.
    std::string discriminatorName_;
};

}  // namespace cb::net::api
