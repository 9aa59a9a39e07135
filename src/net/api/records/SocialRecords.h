#pragma once
// The records of the social routes (phone hashes, friends) and of the log upload and the error
// code list.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/api/records/RecordShape.h"
#include "net/client/RequestBase.h"

namespace cb::net::api {

enum class FriendItemSource : int32_t { CONTACTS = 0 };

inline std::span<const EnumEntry<FriendItemSource>> EnumEntries(FriendItemSource) {
    static constexpr std::array<EnumEntry<FriendItemSource>, 1> Entries{
        {{FriendItemSource::CONTACTS, "CONTACTS", "CONTACTS"}}};
    return Entries;
}

struct RegisterPhoneRequest : RequestBase {
    static constexpr std::string_view RecordName = "RegisterPhoneRequest";
    std::optional<std::string> HashedPhone;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("hashedPhone", r.HashedPhone, Presence::Required);
    }
};

struct RegisterPhoneResponse {
    static constexpr std::string_view RecordName = "RegisterPhoneResponse";
    bool Registered = false;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("registered", r.Registered, Presence::Required);
    }
};

struct DiscoverFriendsRequest : RequestBase {
    static constexpr std::string_view RecordName = "DiscoverFriendsRequest";
    std::optional<std::vector<std::string>> HashedPhones = std::vector<std::string>{};
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("hashedPhones", r.HashedPhones, Presence::Required);
    }
};

struct FriendItem {
    static constexpr std::string_view RecordName = "FriendItem";
    int64_t Uid = 0;
    std::optional<std::string> Nickname;
    FriendItemSource Source = FriendItemSource::CONTACTS;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("uid", r.Uid, Presence::Required);
        v("nickname", r.Nickname, Presence::Optional);
        v("source", r.Source, Presence::Required);
    }
};

// A list of friends (the discovery's and the friend list's data).
struct FriendListMembers {
    std::optional<std::vector<FriendItem>> Friends = std::vector<FriendItem>{};
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("friends", r.Friends, Presence::Required);
    }
};

struct DiscoverFriendsResponse : FriendListMembers {
    static constexpr std::string_view RecordName = "DiscoverFriendsResponse";
};

struct SocialFriendListResponse : FriendListMembers {
    static constexpr std::string_view RecordName = "SocialFriendListResponse";
};

struct AnalyzeLogRequest : RequestBase {
    static constexpr std::string_view RecordName = "AnalyzeLogRequest";
    std::optional<std::string> LogMessage;
    std::optional<std::string> Level;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("logMessage", r.LogMessage, Presence::Required);
        v("level", r.Level, Presence::Required);
    }
};

struct DevErrorCodeItem {
    static constexpr std::string_view RecordName = "DevErrorCodeItem";
    std::optional<std::string> Code;
    int32_t HttpStatus = 0;
    std::optional<std::string> DefaultMessage;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("code", r.Code, Presence::Required);
        v("httpStatus", r.HttpStatus, Presence::Required);
        v("defaultMessage", r.DefaultMessage, Presence::Required);
    }
};

struct DevErrorCodeListResponse {
    static constexpr std::string_view RecordName = "DevErrorCodeListResponse";
    std::optional<std::vector<DevErrorCodeItem>> Codes = std::vector<DevErrorCodeItem>{};
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("codes", r.Codes, Presence::Required);
    }
};

}  // namespace cb::net::api
