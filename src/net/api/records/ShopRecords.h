#pragma once
// The records of the shop routes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/api/records/InventoryEventRecords.h"
#include "net/api/records/RecordShape.h"
#include "net/client/RequestBase.h"

namespace cb::net::api {

struct ShopPurchaseRequest : RequestBase {
    static constexpr std::string_view RecordName = "ShopPurchaseRequest";
    std::optional<std::string> ShopId;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("shopId", r.ShopId, Presence::Required);
    }
};

struct ShopPurchaseResult {
    static constexpr std::string_view RecordName = "ShopPurchaseResult";
    std::optional<InventoryEventEntity> InventoryEvent;
    std::optional<JsonValue> ExtensionResult;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("inventoryEvent", r.InventoryEvent, Presence::Optional);
        v("extensionResult", r.ExtensionResult, Presence::NonNull);
    }
};

// The query of the purchase history.
struct ShopPurchaseHistoryRequest : RequestBase {
    static constexpr std::string_view RecordName = "ShopPurchaseHistoryRequest";
    std::optional<std::string> ShopId;
    std::optional<std::string> ShopType;
    std::optional<int64_t> Cursor;
    int32_t Limit = 0;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("shopId", r.ShopId, Presence::Optional);
        v("shopType", r.ShopType, Presence::Optional);
        v("cursor", r.Cursor, Presence::Optional);
        v("limit", r.Limit, Presence::NonNull);
    }
};

struct PurchaseHistoryItemResponse {
    static constexpr std::string_view RecordName = "PurchaseHistoryItemResponse";
    int64_t Id = 0;
    std::optional<std::string> PlayerId;
    std::optional<std::string> ShopId;
    std::optional<DateTimeOffset> CreatedAt;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("id", r.Id, Presence::Required);
        v("playerId", r.PlayerId, Presence::Required);
        v("shopId", r.ShopId, Presence::Required);
        v("createdAt", r.CreatedAt, Presence::Optional);
    }
};

struct ShopPurchaseHistoryResponse {
    static constexpr std::string_view RecordName = "ShopPurchaseHistoryResponse";
    std::optional<std::vector<PurchaseHistoryItemResponse>> Items = std::vector<PurchaseHistoryItemResponse>{};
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
