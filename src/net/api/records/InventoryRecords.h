/*
 * The records pair plain fields with a static Members template that hands a visitor the JSON key,
 * the field and a presence marker, one call per member. Self is deduced, so the same list serves a
 * const record and a mutable one. That list is the link between field and key: a field without a
 * line in Members does not reach the visitor through it, as is the case for AdditionalProperties.
 * Requests are built from small line records, while answers nest such lines inside an event or
 * items inside a listing. Nullable values are std::optional, so none and empty stay different
 * states.
 */
#pragma once
// The records of the server inventory routes: the lines a diff sends, the event the backend
// answers every change with (after-counts are 64-bit), and the entries of a listing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/api/records/RecordShape.h"
#include "net/client/RequestBase.h"

namespace cb::net::api {

struct RewardItemDto {
    static constexpr std::string_view RecordName = "RewardItemDto";
    std::optional<std::string> InventoryId;
    // ItemId and Count have no none state, so a line that was never filled in reads as item 0 with
    // count 0 instead of looking unset.
    int32_t ItemId = 0;
    int32_t Count = 0;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("inventoryId", r.InventoryId, Presence::Optional);
        v("itemId", r.ItemId, Presence::Required);
        v("count", r.Count, Presence::Required);
    }
};

// Same fields and keys as RewardItemDto, but a separate type, so a reward list cannot be passed
// where a consume list is expected. No field tells the direction of the change; the list a line
// sits in does. A change to the shared line format has to be made in both types.
struct ConsumeItemDto {
    static constexpr std::string_view RecordName = "ConsumeItemDto";
    std::optional<std::string> InventoryId;
    int32_t ItemId = 0;
    int32_t Count = 0;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("inventoryId", r.InventoryId, Presence::Optional);
        v("itemId", r.ItemId, Presence::Required);
        v("count", r.Count, Presence::Required);
    }
};

struct ChangeItemDto {
    static constexpr std::string_view RecordName = "ChangeItemDto";
    std::optional<std::string> InventoryId;
    int32_t ItemId = 0;
    // A change line has no count. The metadata is one string here, not a nested JSON object, so
    // structured metadata must be turned into text first.
    std::optional<std::string> Metadata;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("inventoryId", r.InventoryId, Presence::Optional);
        v("itemId", r.ItemId, Presence::Required);
        v("metadata", r.Metadata, Presence::Required);
    }
};

// One atomic change of several items; a list left empty (none) is not written.
struct InventoryDiffRequest : RequestBase {
    static constexpr std::string_view RecordName = "InventoryDiffRequest";
    // The three lists start as none, unlike the list of InventoryUseRequest. An engaged vector
    // with no elements is a value, not none, so leave a list untouched when there is nothing of
    // that kind to send.
    std::optional<std::vector<RewardItemDto>> Rewards;
    std::optional<std::vector<ConsumeItemDto>> Consumes;
    std::optional<std::vector<ChangeItemDto>> Changes;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("rewards", r.Rewards, Presence::NonNull);
        v("consumes", r.Consumes, Presence::NonNull);
        v("changes", r.Changes, Presence::NonNull);
    }
};

struct InventoryUseRequest : RequestBase {
    static constexpr std::string_view RecordName = "InventoryUseRequest";
    // Starts as an engaged empty vector, so callers can append through Items-> at once. Resetting
    // it to none takes that away: Items-> is then undefined behaviour.
    std::optional<std::vector<ConsumeItemDto>> Items = std::vector<ConsumeItemDto>{};
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("items", r.Items, Presence::Required);
    }
};

struct InventoryIdChangeDto {
    static constexpr std::string_view RecordName = "InventoryIdChangeDto";
    std::optional<std::string> OldId;
    std::optional<std::string> NewId;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("oldId", r.OldId, Presence::Required);
        v("newId", r.NewId, Presence::Required);
    }
};

struct InventoryChangeIdRequest : RequestBase {
    static constexpr std::string_view RecordName = "InventoryChangeIdRequest";
    // Engaged from the start, as in InventoryUseRequest; each element carries one old and new id
    // pair, so several ids fit in one request.
    std::optional<std::vector<InventoryIdChangeDto>> Items = std::vector<InventoryIdChangeDto>{};
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("items", r.Items, Presence::Required);
    }
};

// A reward or consume line of the event.
struct InventoryCountLineResponse {
    // The key is "id" here while request lines use "inventoryId", so the two directions cannot
    // share one Members list.
    std::optional<std::string> Id;
    int32_t ItemId = 0;
    int32_t ChangeCount = 0;
    // Keep the 64 bits: a stock of 2,147,483,000 after a reward of 1,000 is 2,147,484,000, which
    // is above the int32_t maximum of 2,147,483,647.
    int64_t AfterCount = 0;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("id", r.Id, Presence::Required);
        v("itemId", r.ItemId, Presence::Required);
        v("changeCount", r.ChangeCount, Presence::Required);
        v("afterCount", r.AfterCount, Presence::Required);
    }
};

// Adds just the RecordName. Fields and Members come from the base, which has no RecordName itself,
// so code that needs the name has to work with the derived type.
struct InventoryRewardResponse : InventoryCountLineResponse {
    static constexpr std::string_view RecordName = "InventoryRewardResponse";
};

struct InventoryConsumeResponse : InventoryCountLineResponse {
    static constexpr std::string_view RecordName = "InventoryConsumeResponse";
};

struct InventoryChangeResponse {
    static constexpr std::string_view RecordName = "InventoryChangeResponse";
    std::optional<std::string> Id;
    int32_t ItemId = 0;
    std::optional<std::string> Metadata;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("id", r.Id, Presence::Required);
        v("itemId", r.ItemId, Presence::Required);
        v("metadata", r.Metadata, Presence::Required);
    }
};

// The event the backend recorded for one change (also the "inventoryEvent" of a mail claim).
struct InventoryEventResponse {
    static constexpr std::string_view RecordName = "InventoryEventResponse";
    std::optional<std::string> Id;
    std::optional<std::string> PlayerId;
    // The three lists start engaged and empty, so a loop over an untouched event runs zero times.
    // The type still allows none, so test a list before dereferencing it.
    std::optional<std::vector<InventoryRewardResponse>> Rewards = std::vector<InventoryRewardResponse>{};
    std::optional<std::vector<InventoryConsumeResponse>> Consumes = std::vector<InventoryConsumeResponse>{};
    std::optional<std::vector<InventoryChangeResponse>> Changes = std::vector<InventoryChangeResponse>{};
    std::optional<std::string> RequestId;
    // The backend's own text, not parsed.
    std::optional<std::string> CreatedAt;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("id", r.Id, Presence::Required);
        v("playerId", r.PlayerId, Presence::Required);
        v("rewards", r.Rewards, Presence::Required);
        v("consumes", r.Consumes, Presence::Required);
        v("changes", r.Changes, Presence::Required);
        // The one Optional key of the event, so code that uses the request id has to handle none.
        v("requestId", r.RequestId, Presence::Optional);
        v("createdAt", r.CreatedAt, Presence::Required);
    }
};

struct InventoryItemResponse {
    static constexpr std::string_view RecordName = "InventoryItemResponse";
    std::optional<std::string> Id;
    int32_t ItemId = 0;
    // Wider than Count in the request lines: a held count of 3,000,000,000 does not fit into the
    // int32_t of a single ConsumeItemDto.
    int64_t Count = 0;
    std::optional<std::string> Metadata;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("id", r.Id, Presence::Required);
        v("itemId", r.ItemId, Presence::Required);
        v("count", r.Count, Presence::Required);
        v("metadata", r.Metadata, Presence::Required);
    }
};

struct InventoryGetResponse {
    static constexpr std::string_view RecordName = "InventoryGetResponse";
    // An untouched response already holds an item, with no Id and Count 0, so has_value() alone
    // does not show that an answer filled it.
    std::optional<InventoryItemResponse> Item = InventoryItemResponse{};
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("item", r.Item, Presence::Required);
    }
};

// The query of a listing: each item id its own "itemIds" pair; none lists every item.
struct InventoryListRequest : RequestBase {
    static constexpr std::string_view RecordName = "InventoryListRequest";
    std::optional<std::vector<int32_t>> ItemIds;
    // Page and Limit are plain integers, so a page that was never set cannot be told from page 0.
    int32_t Page = 0;
    int32_t Limit = 0;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("itemIds", r.ItemIds, Presence::NonNull);
        v("page", r.Page, Presence::NonNull);
        v("limit", r.Limit, Presence::NonNull);
    }
};

struct InventoryListResponse {
    static constexpr std::string_view RecordName = "InventoryListResponse";
    std::optional<std::vector<InventoryItemResponse>> Items = std::vector<InventoryItemResponse>{};
    int32_t TotalPage = 0;
    int32_t CurrentPage = 0;
    // The total is 64-bit while the page numbers and CurrentCount are 32-bit; do not narrow it
    // when computing with them.
    int64_t TotalCount = 0;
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

}  // namespace cb::net::api
