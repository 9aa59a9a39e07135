/*
 * Player and server records share a few building blocks. PlayerInfo is the element of the single,
 * last-selected and list answers, and two bases supply the fields and Members of records with the
 * same JSON shape. A record built on such a base adds its RecordName, and RequestBase when it is a
 * request. Members gives a visitor the key, field and presence marker, so an edit to a base
 * changes the JSON of each record that inherits it.
 */
#pragma once
// The records of the player and server-list routes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/api/records/RecordShape.h"
#include "net/client/RequestBase.h"

namespace cb::net::api {

// A nickname on a server (the create and check-nickname bodies).
struct ServerNicknameMembers {
    // A plain integer has no none state, so an unset server id looks the same as server 0.
    int32_t ServerId = 0;
    std::optional<std::string> Nickname;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("serverId", r.ServerId, Presence::Required);
        v("nickname", r.Nickname, Presence::Required);
    }
};

// Members and AdditionalProperties are found by name lookup in ServerNicknameMembers. If
// RequestBase declared either name too, using it on this type would become ambiguous.
struct PlayerCreateRequest : RequestBase, ServerNicknameMembers {
    static constexpr std::string_view RecordName = "PlayerCreateRequest";
};

struct PlayerCreateResponse {
    static constexpr std::string_view RecordName = "PlayerCreateResponse";
    std::optional<std::string> PlayerId;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("playerId", r.PlayerId, Presence::Required);
    }
};

// Shares its body with PlayerCreateRequest through the base, so a member added for one request
// appears in both. If the two bodies are to differ, one of them needs its own Members.
struct PlayerCheckNicknameRequest : RequestBase, ServerNicknameMembers {
    static constexpr std::string_view RecordName = "PlayerCheckNicknameRequest";
};

struct PlayerCheckNicknameResponse {
    static constexpr std::string_view RecordName = "PlayerCheckNicknameResponse";
    // Starts false, so a response that was never filled in reports the nickname as not available.
    bool IsAvailable = false;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("isAvailable", r.IsAvailable, Presence::Required);
    }
};

struct PlayerPatchRequest : RequestBase {
    static constexpr std::string_view RecordName = "PlayerPatchRequest";
    std::optional<std::string> PlayerId;
    int32_t ServerId = 0;
    // Optional here but Required in ServerNicknameMembers, since a patch may leave the nickname
    // alone; that is why this request cannot take its members from that base.
    std::optional<std::string> Nickname;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("playerId", r.PlayerId, Presence::Required);
        v("serverId", r.ServerId, Presence::Required);
        v("nickname", r.Nickname, Presence::Optional);
    }
};

// One player.
struct PlayerInfo {
    static constexpr std::string_view RecordName = "PlayerInfo";
    std::optional<std::string> PlayerId;
    // May be none, so code that displays a player needs a fallback for the name.
    std::optional<std::string> Nickname;
    int32_t ServerId = 0;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("playerId", r.PlayerId, Presence::Required);
        v("nickname", r.Nickname, Presence::Optional);
        v("serverId", r.ServerId, Presence::Required);
    }
};

struct PlayerGetResponse {
    static constexpr std::string_view RecordName = "PlayerGetResponse";
    // Engaged from the start with a PlayerInfo that has no PlayerId and server 0; look at
    // PlayerId, not just has_value(), to see whether a player was read.
    std::optional<PlayerInfo> Item = PlayerInfo{};
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("item", r.Item, Presence::Required);
    }
};

// The query of the player list.
struct PlayerListRequest : RequestBase {
    static constexpr std::string_view RecordName = "PlayerListRequest";
    int32_t Page = 0;
    int32_t Limit = 0;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("page", r.Page, Presence::NonNull);
        v("limit", r.Limit, Presence::NonNull);
    }
};

struct PaginationMeta {
    static constexpr std::string_view RecordName = "PaginationMeta";
    int32_t TotalPage = 0;
    int32_t CurrentPage = 0;
    // 32-bit, unlike TotalCount in InventoryListResponse, so the two are not interchangeable in
    // shared paging code.
    int32_t TotalCount = 0;
    int32_t CurrentCount = 0;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("totalPage", r.TotalPage, Presence::Required);
        v("currentPage", r.CurrentPage, Presence::Required);
        v("totalCount", r.TotalCount, Presence::Required);
        v("currentCount", r.CurrentCount, Presence::Required);
    }
};

struct PlayerListResponse {
    static constexpr std::string_view RecordName = "PlayerListResponse";
    // The paging numbers sit in a nested record under "meta", whereas the inventory listing keeps
    // them beside its items.
    std::optional<PaginationMeta> Meta = PaginationMeta{};
    std::optional<std::vector<PlayerInfo>> ItemList = std::vector<PlayerInfo>{};
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("meta", r.Meta, Presence::Required);
        v("itemList", r.ItemList, Presence::Required);
    }
};

struct GetLastSelectedResponse {
    static constexpr std::string_view RecordName = "GetLastSelectedResponse";
    // Starts as none and is Optional, unlike Item in PlayerGetResponse: having no last selected
    // player is a valid answer, so test it before use.
    std::optional<PlayerInfo> Item;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("item", r.Item, Presence::Optional);
    }
};

struct PlayerDeleteRequest : RequestBase {
    static constexpr std::string_view RecordName = "PlayerDeleteRequest";
    std::optional<std::string> PlayerId;
    int32_t ServerId = 0;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("playerId", r.PlayerId, Presence::Required);
        v("serverId", r.ServerId, Presence::Required);
    }
};

// A player on a server (the join body, and one server of the account).
struct ServerPlayerMembers {
    int32_t ServerId = 0;
    std::optional<std::string> PlayerId;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("serverId", r.ServerId, Presence::Required);
        v("playerId", r.PlayerId, Presence::Required);
    }
};

// The same two members as UserServerData, so changing ServerPlayerMembers alters both the body
// that is sent and the entries of the server list answer.
struct ServerJoinRequest : RequestBase, ServerPlayerMembers {
    static constexpr std::string_view RecordName = "ServerJoinRequest";
};

struct ServerData {
    static constexpr std::string_view RecordName = "ServerData";
    int32_t ServerId = 0;
    std::optional<std::string> Name;
    // Starts false, so a server entry is not offered as joinable until a value has been read.
    bool IsJoinable = false;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("serverId", r.ServerId, Presence::Required);
        v("name", r.Name, Presence::Optional);
        v("isJoinable", r.IsJoinable, Presence::Required);
    }
};

struct UserServerData : ServerPlayerMembers {
    static constexpr std::string_view RecordName = "UserServerData";
};

struct ServerListResponse {
    static constexpr std::string_view RecordName = "ServerListResponse";
    // The two lists are linked by ServerId: a UserServerData with ServerId 3 belongs to the
    // ServerData with ServerId 3. Nothing here guarantees that a match exists, so a lookup has to
    // handle a miss.
    std::optional<std::vector<ServerData>> ServerList = std::vector<ServerData>{};
    std::optional<std::vector<UserServerData>> UserServerList = std::vector<UserServerData>{};
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("serverList", r.ServerList, Presence::Required);
        v("userServerList", r.UserServerList, Presence::Required);
    }
};

}  // namespace cb::net::api
