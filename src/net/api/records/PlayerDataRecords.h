/*
 * Player data is sent as a map but comes back as records: the set request keys each text by its
 * category, while an answer names the category inside the item. An entry with key "a" and text
 * "{}" thus corresponds to Category "a" and Data "{}". The texts are plain strings, so their
 * content is not parsed along with the record.
 */
#pragma once
// The records of the player-data routes: the profile as one JSON text per category.

#include <optional>
#include <string>
#include <vector>

#include "net/api/records/RecordShape.h"
#include "net/client/RequestBase.h"

namespace cb::net::api {

struct PlayerDataSetRequest : RequestBase {
    static constexpr std::string_view RecordName = "PlayerDataSetRequest";
    // Category key to the category's JSON text.
    std::optional<StringMap<std::string>> PlayerDatas = StringMap<std::string>{};
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("playerDatas", r.PlayerDatas, Presence::Required);
    }
};

struct PlayerDataBase {
    static constexpr std::string_view RecordName = "PlayerDataBase";
    std::optional<std::string> Category;
    std::optional<std::string> Data;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("category", r.Category, Presence::Required);
        v("data", r.Data, Presence::Required);
    }
};

struct PlayerDataGetResponse {
    static constexpr std::string_view RecordName = "PlayerDataGetResponse";
    std::optional<std::string> PlayerId;
    // Starts as an engaged item whose Category and Data are none, so has_value() alone does not
    // prove that data arrived.
    std::optional<PlayerDataBase> Item = PlayerDataBase{};
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("playerId", r.PlayerId, Presence::Required);
        v("item", r.Item, Presence::Required);
    }
};

struct PlayerDataListResponse {
    static constexpr std::string_view RecordName = "PlayerDataListResponse";
    std::optional<std::string> PlayerId;
    // A list, not a map: nothing here stops two items from naming the same category.
    std::optional<std::vector<PlayerDataBase>> ItemList = std::vector<PlayerDataBase>{};
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("playerId", r.PlayerId, Presence::Required);
        v("itemList", r.ItemList, Presence::Required);
    }
};

}  // namespace cb::net::api
