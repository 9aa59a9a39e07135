#pragma once
// The inventory event in the form of the shop API (the "inventoryEvent" of a purchase): a
// numeric id and parsed times. Every member is non-null.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/api/records/RecordShape.h"

namespace cb::net::api {

// A reward or consume line of the event.
struct InventoryEventLine {
    std::optional<std::string> Id;
    int32_t ItemId = 0;
    int32_t ChangeCount = 0;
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

struct InventoryEventReward : InventoryEventLine {
    static constexpr std::string_view RecordName = "InventoryEventReward";
};

struct InventoryEventConsume : InventoryEventLine {
    static constexpr std::string_view RecordName = "InventoryEventConsume";
};

struct InventoryEventChange {
    static constexpr std::string_view RecordName = "InventoryEventChange";
    std::optional<std::string> Id;
    int32_t ItemId = 0;
    // The entry's metadata after the event, as a JSON object.
    std::optional<StringMap<JsonValue>> Metadata = StringMap<JsonValue>{};
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("id", r.Id, Presence::Required);
        v("itemId", r.ItemId, Presence::Required);
        v("metadata", r.Metadata, Presence::Required);
    }
};

struct InventoryEventEntity {
    static constexpr std::string_view RecordName = "InventoryEventEntity";
    std::optional<std::string> PlayerId;
    std::optional<std::vector<InventoryEventReward>> Rewards;
    std::optional<std::vector<InventoryEventConsume>> Consumes;
    std::optional<std::vector<InventoryEventChange>> Changes;
    DateTimeOffset ConfirmedAt;
    std::optional<std::string> RequestId;
    int64_t Id = 0;
    DateTimeOffset CreatedAt;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("playerId", r.PlayerId, Presence::NonNull);
        v("rewards", r.Rewards, Presence::NonNull);
        v("consumes", r.Consumes, Presence::NonNull);
        v("changes", r.Changes, Presence::NonNull);
        v("confirmedAt", r.ConfirmedAt, Presence::NonNull);
        v("requestId", r.RequestId, Presence::NonNull);
        v("id", r.Id, Presence::NonNull);
        v("createdAt", r.CreatedAt, Presence::NonNull);
    }
};

}  // namespace cb::net::api
