/*
 * Describes the JSON bodies of the sign-in routes as plain structs that a visitor can walk. A
 * struct's Members function, its own or an inherited one, ties each JSON name to a field and a
 * presence rule, so a new field needs both a declaration and a line there. Credential fields are
 * declared once in base structs and inherited by the requests that carry them, which means a
 * change to such a base reaches all of those requests. The concrete records add their RecordName.
 */
#pragma once
// The records of the auth routes and the login platforms.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/api/records/RecordShape.h"
#include "net/client/RequestBase.h"

namespace cb::net::api {

enum class AuthPlatform : int32_t {
    Google = 0,
    Gpgs = 1,
    Apple = 2,
    GameCenter = 3,
    Facebook = 4,
    Guest = 5,
    Amazon = 6,
    Vessik = 7,
};

// The unnamed parameter only selects the overload for this enumeration; its value is ignored. The
// table is static, so the returned span stays valid after the call. A new enumerator needs a row
// here and a higher array count, since an extra row without the count does not compile.
inline std::span<const EnumEntry<AuthPlatform>> EnumEntries(AuthPlatform) {
    static constexpr std::array<EnumEntry<AuthPlatform>, 8> Entries{{
        {AuthPlatform::Google, "Google", "google"},
        {AuthPlatform::Gpgs, "Gpgs", "gpgs"},
        {AuthPlatform::Apple, "Apple", "apple"},
        {AuthPlatform::GameCenter, "GameCenter", "gameCenter"},
        {AuthPlatform::Facebook, "Facebook", "facebook"},
        {AuthPlatform::Guest, "Guest", "guest"},
        {AuthPlatform::Amazon, "Amazon", "amazon"},
        {AuthPlatform::Vessik, "Vessik", "vessik"},
    }};
    return Entries;
}

// The proof of a sign-in through the Vessik platform, passed through unchanged.
struct VessikAuthProof {
    static constexpr std::string_view RecordName = "VessikAuthProof";
    // The strings can be empty optionals even though Members marks them Required; Timestamp has no
    // such state and reads 0 until it is set.
    std::optional<std::string> EncryptCombUser;
    std::optional<std::string> Sign;
    int64_t Timestamp = 0;
    JsonExtensionData AdditionalProperties;

    // Self is deduced, so the same list serves a const record being written and a mutable one
    // being filled. The visitor gets the field itself, not a copy, when r is a reference to the
    // record.
    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("encryptCombUser", r.EncryptCombUser, Presence::Required);
        v("sign", r.Sign, Presence::Required);
        v("timestamp", r.Timestamp, Presence::Required);
    }
};

// The members of one platform credential (AuthPlatformDto, and the link request's body).
struct AuthPlatformMembers {
    std::optional<std::string> AuthId;
    // There is no unset state: a credential whose platform was never assigned counts as Google,
    // the enumerator with value 0.
    AuthPlatform Platform = AuthPlatform::Google;
    std::optional<VessikAuthProof> Proof;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("authId", r.AuthId, Presence::Optional);
        v("platform", r.Platform, Presence::Required);
        v("proof", r.Proof, Presence::Optional);
    }
};

// One platform credential.
struct AuthPlatformDto : AuthPlatformMembers {
    static constexpr std::string_view RecordName = "AuthPlatformDto";
};

// The credentials of a login or a restore.
struct AuthPlatformListMembers {
    // Starts as a present but empty list, so callers can append to it at once; resetting the
    // optional gives a different state, an absent list.
    std::optional<std::vector<AuthPlatformDto>> AuthPlatformList = std::vector<AuthPlatformDto>{};
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("authPlatformList", r.AuthPlatformList, Presence::Required);
    }
};

// Has the same credential list as RestoreRequest; the two differ in their record name and type,
// not in their members.
struct AuthenticateRequest : RequestBase, AuthPlatformListMembers {
    static constexpr std::string_view RecordName = "AuthenticateRequest";
};

struct RestoreRequest : RequestBase, AuthPlatformListMembers {
    static constexpr std::string_view RecordName = "RestoreRequest";
};

// Links a further platform account to the logged-in account.
struct CreateAuthRequest : RequestBase, AuthPlatformMembers {
    // The credential's fields are inherited directly, so authId, platform and proof are members of
    // the request itself and not of a nested object or list.
    static constexpr std::string_view RecordName = "CreateAuthRequest";
};

// The data of authenticate and refresh; the session capture reads the same answer.
struct AuthenticateResponse {
    static constexpr std::string_view RecordName = "AuthenticateResponse";
    // The strings can tell a missing value from an empty one. The numbers and flags cannot: a
    // default record has Uid 0, ExpiresAt 0 and IsNewUser false, which look the same as values
    // that were read.
    std::optional<std::string> SessionId;
    int64_t Uid = 0;
    std::optional<std::string> PlayerId;
    int32_t ServerId = 0;
    std::optional<std::string> CountryCode;
    int64_t ExpiresAt = 0;
    bool IsNewUser = false;
    bool IsDeviceIdChanged = false;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("sessionId", r.SessionId, Presence::Required);
        v("uid", r.Uid, Presence::Required);
        v("playerId", r.PlayerId, Presence::Required);
        v("serverId", r.ServerId, Presence::Required);
        v("countryCode", r.CountryCode, Presence::Required);
        v("expiresAt", r.ExpiresAt, Presence::Required);
        v("isNewUser", r.IsNewUser, Presence::Required);
        v("isDeviceIdChanged", r.IsDeviceIdChanged, Presence::Required);
    }
};

// One linked platform account.
struct AuthDataResponse {
    static constexpr std::string_view RecordName = "AuthDataResponse";
    std::optional<std::string> AuthId;
    // Unlike AuthPlatformMembers, this record has no proof, and it marks authId Required.
    AuthPlatform Platform = AuthPlatform::Google;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("authId", r.AuthId, Presence::Required);
        v("platform", r.Platform, Presence::Required);
    }
};

struct VerifyFacebookOidcTokenRequest : RequestBase {
    static constexpr std::string_view RecordName = "VerifyFacebookOidcTokenRequest";
    std::optional<std::string> Token;
    // In OpenID Connect the nonce is chosen for one sign-in and repeated inside the token, so both
    // values must come from the same sign-in.
    std::optional<std::string> Nonce;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("token", r.Token, Presence::Required);
        v("nonce", r.Nonce, Presence::Required);
    }
};

struct VerifyFacebookOidcTokenResponse {
    static constexpr std::string_view RecordName = "VerifyFacebookOidcTokenResponse";
    int32_t Exp = 0;
    std::optional<std::string> Sub;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("exp", r.Exp, Presence::Required);
        v("sub", r.Sub, Presence::Required);
    }
};

}  // namespace cb::net::api
