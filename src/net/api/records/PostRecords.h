/*
 * Mail is listed in pages and claimed singly or in bulk. A listing yields items whose 64-bit Id is
 * the number that the action and bulk requests take as a post id. Both claim answers embed the
 * InventoryEventResponse of the inventory records, so claimed rewards are reported in the same
 * form as a direct inventory change. The bulk answer keeps claimed and failed posts side by side,
 * so a partly failed claim is still an ordinary answer that callers have to inspect.
 */
#pragma once
// The records of the mailbox ("post") routes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/api/records/InventoryRecords.h"
#include "net/api/records/RecordShape.h"
#include "net/client/RequestBase.h"

namespace cb::net::api {

// The state of a mail, as a JSON number; any other number reads as itself. (The document's
// member "__1" is a reserved name in C++: it is _m1 here.)
enum class PostStatus : int32_t { _m1 = -1, _0 = 0, _1 = 1, _2 = 2 };

struct PostListRequest : RequestBase {
    static constexpr std::string_view RecordName = "PostListRequest";
    // A number here, while the Cursor of PostListResponse is text, so going on to the next page
    // takes a conversion that can fail on text that is not a number.
    std::optional<int64_t> Cursor;
    int32_t Limit = 0;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("cursor", r.Cursor, Presence::Optional);
        v("limit", r.Limit, Presence::NonNull);
    }
};

struct PostRewardResponse {
    static constexpr std::string_view RecordName = "PostRewardResponse";
    // Wider than the int32_t item ids of the inventory records: an id of 3,000,000,000 fits here
    // but not there, so check the range before narrowing.
    int64_t ItemId = 0;
    int64_t Count = 0;
    // A map of free-form JSON values, whereas the inventory records keep metadata as one string;
    // copying between them needs a conversion.
    std::optional<StringMap<JsonValue>> Metadata = StringMap<JsonValue>{};
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("itemId", r.ItemId, Presence::Required);
        v("count", r.Count, Presence::Required);
        v("metadata", r.Metadata, Presence::Required);
    }
};

struct PostContentLangKey {
    static constexpr std::string_view RecordName = "PostContentLangKey";
    std::optional<std::string> TitleKey;
    std::optional<std::string> ContentKey;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("titleKey", r.TitleKey, Presence::Required);
        v("contentKey", r.ContentKey, Presence::Required);
    }
};

struct PostContentText {
    static constexpr std::string_view RecordName = "PostContentText";
    std::optional<std::string> Language;
    std::optional<std::string> Title;
    std::optional<std::string> Message;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("language", r.Language, Presence::Required);
        v("title", r.Title, Presence::Required);
        v("message", r.Message, Presence::Required);
    }
};

struct PostItemResponse {
    static constexpr std::string_view RecordName = "PostItemResponse";
    int64_t Id = 0;
    std::optional<std::string> PlayerId;
    // The qualified type is needed because the member hides the enum's name. The enum can hold a
    // number without an enumerator, such as 7, so a switch over it needs a default case.
    api::PostStatus PostStatus = api::PostStatus::_0;
    std::optional<std::vector<PostRewardResponse>> Rewards = std::vector<PostRewardResponse>{};
    // A mail can carry its text as a pair of keys or as a list of texts, each with its language.
    // Both members are Optional and start as none, so a reader has to cope with either, both or
    // neither.
    std::optional<PostContentLangKey> ContentLangKey;
    std::optional<std::vector<PostContentText>> LocalizedContent;
    std::optional<std::string> CreatedBy;
    std::optional<std::string> CreatedAt;
    // Optional and kept as text, so an expiry check has to handle none and parse the value before
    // comparing it.
    std::optional<std::string> ExpiredAt;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("id", r.Id, Presence::Required);
        v("playerId", r.PlayerId, Presence::Required);
        v("postStatus", r.PostStatus, Presence::Required);
        v("rewards", r.Rewards, Presence::Required);
        v("contentLangKey", r.ContentLangKey, Presence::Optional);
        v("localizedContent", r.LocalizedContent, Presence::Optional);
        v("createdBy", r.CreatedBy, Presence::Required);
        v("createdAt", r.CreatedAt, Presence::Optional);
        v("expiredAt", r.ExpiredAt, Presence::Optional);
    }
};

struct PostListResponse {
    static constexpr std::string_view RecordName = "PostListResponse";
    std::optional<std::vector<PostItemResponse>> Items = std::vector<PostItemResponse>{};
    std::optional<std::string> Cursor;
    int32_t CurrentCount = 0;
    // Starts false, so an untouched response does not look like the last page even though its list
    // is empty.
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

struct PostActionRequest : RequestBase {
    static constexpr std::string_view RecordName = "PostActionRequest";
    int64_t PostId = 0;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("postId", r.PostId, Presence::Required);
    }
};

struct PostRewardClaimResponse {
    static constexpr std::string_view RecordName = "PostRewardClaimResponse";
    // Engaged by default with an event that has no Id and three empty lists, so reward loops do
    // nothing on an untouched response.
    std::optional<InventoryEventResponse> InventoryEvent = InventoryEventResponse{};
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("inventoryEvent", r.InventoryEvent, Presence::Required);
    }
};

struct PostRewardAllRequest : RequestBase {
    static constexpr std::string_view RecordName = "PostRewardAllRequest";
    // Starts as none, unlike Claimed in the answer, so assign a vector before appending; PostIds->
    // on none is undefined behaviour.
    std::optional<std::vector<int64_t>> PostIds;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("postIds", r.PostIds, Presence::Optional);
    }
};

struct PostRewardFailure {
    static constexpr std::string_view RecordName = "PostRewardFailure";
    int64_t PostId = 0;
    // Free text and not an enumeration, so code that branches on it depends on the backend's exact
    // wording.
    std::optional<std::string> Reason;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("postId", r.PostId, Presence::Required);
        v("reason", r.Reason, Presence::Required);
    }
};

struct PostRewardAllResponse {
    static constexpr std::string_view RecordName = "PostRewardAllResponse";
    std::optional<std::vector<int64_t>> Claimed = std::vector<int64_t>{};
    std::optional<std::vector<PostRewardFailure>> Failed = std::vector<PostRewardFailure>{};
    // Optional here but Required in PostRewardClaimResponse: a bulk claim may come back without an
    // event, so test it before reading its lines.
    std::optional<InventoryEventResponse> InventoryEvent;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("claimed", r.Claimed, Presence::Required);
        v("failed", r.Failed, Presence::Required);
        v("inventoryEvent", r.InventoryEvent, Presence::Optional);
    }
};

struct PostStatusResponse {
    static constexpr std::string_view RecordName = "PostStatusResponse";
    // 0 is also the starting value, so no unread mail and a response that was never filled in look
    // alike.
    int32_t UnreadCount = 0;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("unreadCount", r.UnreadCount, Presence::Required);
    }
};

}  // namespace cb::net::api
