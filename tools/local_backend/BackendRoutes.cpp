/*
 * Answers the game's HTTP routes out of a store of JSON records: login and the account's life
 * cycle, inventory, shop, mail, coupons, player data, notices and leaderboards. GameRoutes, at the
 * end, pairs methods and paths with handlers; a handler takes the shared RouteEnv and the Call of
 * one request and returns a RouteResult. Handlers for a logged-in player edit call.Account in
 * memory, and several raise AccountChanged instead of saving it. Sessions, credential links,
 * request records, coupons and boards live under keys of their own, so the handlers load and save
 * those themselves. Item counts change through ApplyLines, and what depends on it, such as marking
 * a mail claimed or a coupon used, is written only after it succeeded.
 */
#include "BackendRoutes.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <limits>

#include "platform/io/Base64.h"
#include "platform/io/Hex.h"
#include "platform/io/SecureRandom.h"

namespace cb::backend {

namespace {

// The one server id this backend reports. Login, player items and the server list share it, so the
// answers agree with one another.
constexpr int32_t kServerId = 1;

// Keeps the status and error type equal for malformed input across the handlers; only the message
// differs.
RouteResult Validation(const std::string& message) { return RouteResult::Fail(400, "VALIDATION_FAILED", message); }

// Builds the key of the record that links credentials to a uid: "guest" with the id "ab" gives
// "auth:guest:6162". The platform goes in as it is, so callers check it with IsKnownPlatform
// first.
std::string AuthKey(const std::string& platform, const std::string& authId) {
    // Hex keeps any text of the client out of the key's syntax.
    return "auth:" + platform + ":" + platform::io::Hex::EncodeLower(std::span(reinterpret_cast<const uint8_t*>(authId.data()), authId.size()));
}

// An exact, case-sensitive match: "Google" is refused where "google" is accepted.
bool IsKnownPlatform(const std::string& platform) {
    // The size is written out, so it has to follow the list. With fewer than 8 names the remaining
    // pointers would be null, and comparing a string with a null pointer is undefined.
    static const std::array<const char*, 8> kPlatforms = {"google", "gpgs", "apple", "gameCenter",
                                                          "facebook", "guest", "amazon", "vessik"};
    return std::any_of(kPlatforms.begin(), kPlatforms.end(), [&](const char* p) { return platform == p; });
}

// The first credentials of {"authPlatformList":[{authId, platform}]}.
std::optional<std::pair<std::string, std::string>> FirstCredentials(const Json& body) {
    // Anything but an object holding a non-empty array gives nullopt, which the callers turn into
    // one and the same credential error.
    if (!body.is_object()) return std::nullopt;
    const auto list = body.find("authPlatformList");
    if (list == body.end() || !list->is_array() || list->empty()) return std::nullopt;
    const Json& first = list->front();
    // Each member is tested with contains before it is read, because reading a missing key of a
    // const Json through [] is undefined.
    if (!first.is_object() || !first.contains("platform") || !first["platform"].is_string() ||
        !first.contains("authId") || !first["authId"].is_string()) {
        return std::nullopt;
    }
    const std::string platform = first["platform"].get<std::string>();
    const std::string authId = first["authId"].get<std::string>();
    // The bound on authId is in bytes and also bounds the store key: 256 bytes become 512 hex
    // digits in AuthKey.
    if (!IsKnownPlatform(platform) || authId.empty() || authId.size() > 256) return std::nullopt;
    return std::make_pair(platform, authId);
}

// A refusal that still tells the client when the account will be purged. LinkPlatform reuses it
// and replaces only the error type and message, so the schedule stays in Extra.
RouteResult Inactive(const Json& account) {
    RouteResult result = RouteResult::Fail(400, "USER_INACTIVE", "User is inactive.");
    result.Extra["purgeSchedule"] = Json{{"scheduledAt", account.value("purgeAt", int64_t{0})}};
    return result;
}

// Moves a withdrawn account whose purge time has passed to purged.
void SettlePurge(Json& account, int64_t nowSeconds, bool& changed) {
    // Purging is settled when an account is looked at, so callers run this before they read the
    // status. With purgeAt 1000 the account is still inactive at 999 and purged at 1000; a missing
    // purgeAt counts as 0 and so as passed. Only the copy in memory changes, and changed is set
    // but not cleared, so the caller starts it at false and does the saving.
    if (account.value("status", "") == "inactive" && nowSeconds >= account.value("purgeAt", int64_t{0})) {
        account["status"] = "purged";
        changed = true;
    }
}

// Shared end of Authenticate and Refresh. It saves the account itself, unlike the handlers that
// raise AccountChanged, so a new account needs no save of its own before the call. The account
// must already hold uid and playerId; isNew only reaches the answer.
RouteResult OpenSession(RouteEnv& env, Call& call, Json& account, bool isNew) {
    const int64_t uid = account["uid"].get<int64_t>();
    // A later login replaces the account's session: the earlier one answers SESSION_SUPERSEDED.
    if (account.contains("session") && account["session"].is_string()) {
        const std::string oldKey = account["session"].get<std::string>();
        // Only a value in the form of a session key is looked up; other text counts as no earlier
        // session.
        Json old = oldKey.rfind("session:", 0) == 0 ? LoadJson(env.Store, oldKey) : Json(nullptr);
        // The old record is marked rather than removed, so its id can still be told apart from one
        // that was not issued. If the record is gone there is nothing to mark.
        if (old.is_object()) {
            old["superseded"] = true;
            SaveJson(env.Store, oldKey, old);
        }
    }
    const std::string sessionId = NewSessionId();
    // The lifetime counts from this moment: opened at 1000 with SessionSeconds 3600, the session
    // carries 4600.
    const int64_t expiresAt = call.NowSeconds() + env.Options.SessionSeconds;
    SaveJson(env.Store, SessionKey(sessionId), Json{{"uid", uid}, {"expiresAt", expiresAt}});
    // The account keeps the full store key, which is what the lookup above loads at the next
    // login; the client gets the bare id.
    account["session"] = SessionKey(sessionId);
    SaveJson(env.Store, AccountKey(uid), account);
    return RouteResult::Ok(Json{{"sessionId", sessionId},
                                {"uid", uid},
                                {"playerId", account["playerId"]},
                                {"serverId", kServerId},
                                {"countryCode", "ZZ"},
                                {"expiresAt", expiresAt},
                                {"isNewUser", isNew},
                                {"isDeviceIdChanged", false}},
                           200, true);
}

// Follows the credential link to an account, or makes the account when there is no link, then
// opens a session. Banned, purged and inactive accounts are refused before OpenSession, so their
// session stays as it was.
RouteResult Authenticate(RouteEnv& env, Call& call) {
    const auto credentials = FirstCredentials(call.Body);
    if (!credentials) return RouteResult::Fail(400, "AUTH_PLATFORM_CREDENTIAL_INVALID", "Auth platform credential is invalid.");
    const std::string authKey = AuthKey(credentials->first, credentials->second);
    const Json link = LoadJson(env.Store, authKey);
    if (!link.is_object()) {
        // Development accounts: the first login with these credentials makes the account,
        // without any proof of the platform identity.
        const int64_t uid = NextId(env.Store, "uid");
        // NewAccount gets the content and the time, but not the credentials. They are added next,
        // because ListLinks and LinkPlatform read them from the account's auths.
        Json account = NewAccount(uid, env.Content, call.NowSeconds());
        account["auths"] = Json::array({Json{{"platform", credentials->first}, {"authId", credentials->second}}});
        // Only the link is saved here. OpenSession then writes the account together with its
        // session key.
        SaveJson(env.Store, authKey, Json{{"uid", uid}});
        return OpenSession(env, call, account, true);
    }
    Json account = LoadJson(env.Store, AccountKey(link["uid"].get<int64_t>()));
    bool changed = false;
    SettlePurge(account, call.NowSeconds(), changed);
    // Saved before the status is judged, since the refusals below return at once and would
    // otherwise lose the move to purged.
    if (changed) SaveJson(env.Store, AccountKey(account["uid"].get<int64_t>()), account);
    // An account without a status counts as active.
    const std::string status = account.value("status", "active");
    if (status == "banned") return RouteResult::Fail(400, "USER_BANNED", "User is banned.");
    // The link outlives the purge, so these credentials do not make a fresh account on a later
    // login. They stay refused here until LinkPlatform moves them to another account.
    if (status == "purged") return RouteResult::Fail(400, "USER_ALREADY_PURGED", "User is already permanently deleted.");
    if (status == "inactive") return Inactive(account);
    return OpenSession(env, call, account, false);
}

// OpenSession marks the session named in the account as superseded, so the client has to go on
// with the id in this answer.
RouteResult Refresh(RouteEnv& env, Call& call) { return OpenSession(env, call, call.Account, false); }

// Takes back a withdrawal while the purge time has not passed. The account is found by its
// credentials instead of call.Account, and no session is opened: the client still has to
// authenticate afterwards.
RouteResult Restore(RouteEnv& env, Call& call) {
    const auto credentials = FirstCredentials(call.Body);
    if (!credentials) return RouteResult::Fail(400, "AUTH_PLATFORM_CREDENTIAL_INVALID", "Auth platform credential is invalid.");
    const Json link = LoadJson(env.Store, AuthKey(credentials->first, credentials->second));
    // Credentials without a link get the same answer as malformed ones.
    if (!link.is_object()) return RouteResult::Fail(400, "AUTH_PLATFORM_CREDENTIAL_INVALID", "Auth platform credential is invalid.");
    Json account = LoadJson(env.Store, AccountKey(link["uid"].get<int64_t>()));
    bool changed = false;
    SettlePurge(account, call.NowSeconds(), changed);
    const std::string status = account.value("status", "active");
    // The branches fill result instead of returning, so that the save below also runs for a
    // refusal and stores an account that SettlePurge has just moved to purged.
    RouteResult result;
    if (status == "purged") {
        result = RouteResult::Fail(400, "USER_ALREADY_PURGED", "User is already permanently deleted.");
    } else if (status != "inactive") {
        // This takes in active and banned accounts alike, so a restore cannot lift a ban.
        result = RouteResult::Fail(400, "USER_NOT_UNREGISTERED", "User is not unregistered.");
    } else {
        account["status"] = "active";
        account.erase("purgeAt");
        changed = true;
        result = RouteResult::Ok(Json::object(), 200, true);
    }
    // Saved here directly, as this account was loaded from the store and is not call.Account.
    if (changed) SaveJson(env.Store, AccountKey(account["uid"].get<int64_t>()), account);
    return result;
}

// Starts the withdrawal: the account is kept and only marked with the time of its purge. Until
// then Restore can undo it; afterwards SettlePurge turns it into purged at the next lookup.
RouteResult Unregister(RouteEnv& env, Call& call) {
    if (call.Account.value("status", "active") != "active") {
        return RouteResult::Fail(400, "USER_ALREADY_UNREGISTERED", "User is already unregistered.");
    }
    // The same number goes to the account and to the client: at 1000 with PurgeSeconds 600 both
    // hold 1600.
    const int64_t purgeAt = call.NowSeconds() + env.Options.PurgeSeconds;
    call.Account["status"] = "inactive";
    call.Account["purgeAt"] = purgeAt;
    call.AccountChanged = true;
    return RouteResult::Ok(Json{{"scheduledAt", purgeAt}}, 200, true);
}

// Adds further credentials to the account of the caller. Here they stand directly in the body, not
// in a list as for FirstCredentials, but the limits are the same and must stay so: credentials
// linked here have to be accepted by a later login.
RouteResult LinkPlatform(RouteEnv& env, Call& call) {
    if (!call.Body.is_object() || !call.Body.contains("platform") || !call.Body["platform"].is_string() ||
        !call.Body.contains("authId") || !call.Body["authId"].is_string()) {
        return RouteResult::Fail(400, "AUTH_PLATFORM_CREDENTIAL_INVALID", "Auth platform credential is invalid.");
    }
    const std::string platform = call.Body["platform"].get<std::string>();
    const std::string authId = call.Body["authId"].get<std::string>();
    if (!IsKnownPlatform(platform) || authId.empty() || authId.size() > 256) {
        return RouteResult::Fail(400, "AUTH_PLATFORM_CREDENTIAL_INVALID", "Auth platform credential is invalid.");
    }
    const std::string key = AuthKey(platform, authId);
    const Json link = LoadJson(env.Store, key);
    // A link that already leads to the caller passes, so repeating the request changes nothing and
    // gives the same 201 again.
    if (link.is_object() && link["uid"].get<int64_t>() != call.Uid) {
        Json other = LoadJson(env.Store, AccountKey(link["uid"].get<int64_t>()));
        bool changed = false;
        // The settled copy is only used for the decision and is not saved; the same comparison
        // gives the same result at the next lookup.
        SettlePurge(other, call.NowSeconds(), changed);
        const std::string status = other.value("status", "active");
        if (status == "inactive") {
            RouteResult result = Inactive(other);
            // The purge schedule set by Inactive is kept, so the client can show when the conflict
            // will end.
            result.ErrorType = "AUTH_PLATFORM_CONFLICT_USER_INACTIVE";
            result.Message = "The platform account belongs to an account pending deletion.";
            return result;
        }
        // A purged owner is the one case of another account that falls through: the link is then
        // rewritten and the credentials change hands.
        if (status != "purged") return RouteResult::Fail(409, "AUTH_PLATFORM_CONFLICT", "Auth platform conflict.");
    }
    Json& auths = call.Account["auths"];
    // Without this test a repeated link would list the same credentials twice in ListLinks.
    const bool known = std::any_of(auths.begin(), auths.end(), [&](const Json& a) {
        return a["platform"] == platform && a["authId"] == authId;
    });
    if (!known) auths.push_back(Json{{"platform", platform}, {"authId", authId}});
    // The link record leads a login to the account, while the entry in auths only serves the list.
    // Both have to be written for the two to agree.
    SaveJson(env.Store, key, Json{{"uid", call.Uid}});
    call.AccountChanged = true;
    return RouteResult::Ok(Json{{"platform", platform}}, 201, true);
}

// The data is the array itself, in the order the credentials were added, so those of the first
// login come first.
RouteResult ListLinks(RouteEnv&, Call& call) {
    Json list = Json::array();
    for (const auto& a : call.Account["auths"]) list.push_back(Json{{"authId", a["authId"]}, {"platform", a["platform"]}});
    return RouteResult::Ok(list);
}

// GetPlayer gives this to any caller, also for players other than the caller, so a field added
// here becomes visible to others.
RouteResult PlayerItem(const Json& account) {
    return RouteResult::Ok(Json{{"item", Json{{"playerId", account["playerId"]}, {"nickname", account.value("nickname", "")},
                                              {"serverId", kServerId}}}});
}

RouteResult GetPlayer(RouteEnv& env, Call& call) {
    // The length cut off must be that of the prefix this handler is registered under in
    // GameRoutes.
    const std::string id = call.Path.substr(std::string("/api/player/").size());
    // The caller's own record is answered from memory, without a read of the store.
    if (id == call.Account["playerId"].get<std::string>()) return PlayerItem(call.Account);
    // A player id is "P" and the account's uid: one lookup, never a scan of the accounts.
    const auto uid = id.size() > 1 && id[0] == 'P' && id[1] != '-' ? ParseInt64(id.substr(1)) : std::nullopt;
    if (uid) {
        const Json account = LoadJson(env.Store, AccountKey(*uid));
        // The stored id has to match the whole text. Should "P007" parse as uid 7, the account's
        // "P7" still differs and the answer is 404.
        if (account.is_object() && account.value("playerId", "") == id) return PlayerItem(account);
    }
    return RouteResult::Fail(404, "PLAYER_NOT_FOUND", "Player not found.");
}

RouteResult PatchPlayer(RouteEnv&, Call& call) {
    if (!call.Body.is_object() || !call.Body.contains("nickname") || !call.Body["nickname"].is_string()) {
        return Validation("nickname is required");
    }
    const std::string nickname = call.Body["nickname"].get<std::string>();
    // The limit counts bytes, not characters: with letters of three UTF-8 bytes, 21 of them fit.
    if (nickname.empty() || nickname.size() > 64) return RouteResult::Fail(400, "NICKNAME_INVALID", "Nickname is invalid.");
    // playerId is optional and only checked, not stored; it guards against a change meant for
    // another player.
    if (call.Body.contains("playerId") && call.Body["playerId"] != call.Account["playerId"]) {
        return RouteResult::Fail(403, "FORBIDDEN", "Another player's record.");
    }
    call.Account["nickname"] = nickname;
    call.AccountChanged = true;
    return RouteResult::Ok(Json::object(), 200, true);
}

// Dotted version numbers compared part by part ("1.10.0" after "1.9.2"); missing parts are 0.
int CompareVersions(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    // Runs until both texts are used up, so the shorter one supplies zeros: "1.2" and "1.2.0"
    // compare 1 with 1, 2 with 2 and 0 with 0, and are equal.
    while (i < a.size() || j < b.size()) {
        // Each part is read digit by digit and capped at 1,000,000,000, so the next multiplication
        // by 10 cannot overflow; two parts above the cap count as equal. A character that is no
        // digit acts as a 0 digit: "1a" reads as 10.
        int64_t x = 0;
        int64_t y = 0;
        while (i < a.size() && a[i] != '.') x = std::min<int64_t>(x * 10 + (std::isdigit(static_cast<unsigned char>(a[i])) ? a[i] - '0' : 0), 1'000'000'000), ++i;
        while (j < b.size() && b[j] != '.') y = std::min<int64_t>(y * 10 + (std::isdigit(static_cast<unsigned char>(b[j])) ? b[j] - '0' : 0), 1'000'000'000), ++j;
        // The first part that differs decides: for "1.10.0" and "1.9.2" that is 10 against 9,
        // which gives 1.
        if (x != y) return x < y ? -1 : 1;
        // Steps over the dot. At the end of a text the index moves past its size, which the loop
        // conditions allow for by testing with less-than.
        ++i;
        ++j;
    }
    return 0;
}

// Reports the update state and table versions even under maintenance, which is only a flag in the
// answer. With a minimum of 1.2.0 and a latest of 1.5.0, 1.1.9 gives FORCE, 1.4.0 OPTIONAL and
// 1.5.0 NEEDLESS.
RouteResult CheckVersion(RouteEnv& env, Call& call) {
    const std::string version = call.Request->Header("version");
    std::string update = "NEEDLESS";
    // The minimum is tested first, because a version below it is usually below the latest too and
    // must not end as OPTIONAL. Without a version header or a configured bound the test is
    // skipped.
    if (!version.empty() && !env.Settings.MinimumVersion.empty() && CompareVersions(version, env.Settings.MinimumVersion) < 0) {
        update = "FORCE";
    } else if (!version.empty() && !env.Settings.LatestVersion.empty() &&
               CompareVersions(version, env.Settings.LatestVersion) < 0) {
        update = "OPTIONAL";
    }
    return RouteResult::Ok(Json{{"updateStatus", update},
                                {"specVersion", env.Content.SpecVersion},
                                {"languageVersion", env.Content.LanguageVersion},
                                {"etcSpecVersion", 0},
                                {"levelDataVersion", 0},
                                {"experiments", Json::array()},
                                {"isUnderMaintenance", env.Settings.Maintenance}});
}

// An empty block stands for a table that is not there. The bytes travel as Base64 because JSON
// text cannot hold arbitrary binary data.
RouteResult SpecDownload(const std::vector<uint8_t>& block, int32_t version) {
    if (block.empty()) return RouteResult::Fail(404, "SPEC_NOT_FOUND", "No such table.");
    return RouteResult::Ok(Json{{"data", platform::io::Base64::Encode(block)}, {"version", version}});
}

// The "page" and "limit" query of a paged list: a failure when they are not numbers or out of
// range. A page accepted here has (page + 1) * limit within 64 bits, so its window of items is
// computed without overflow.
std::optional<RouteResult> ReadPage(const Call& call, int64_t& page, int64_t& limit) {
    // The caller passes its defaults in page and limit. They are used for a parameter that is
    // missing and overwritten only when both values pass.
    const auto p = call.QueryValue("page");
    const auto l = call.QueryValue("limit");
    const auto parsedPage = p ? ParseInt64(*p) : std::optional<int64_t>(page);
    const auto parsedLimit = l ? ParseInt64(*l) : std::optional<int64_t>(limit);
    if (!parsedPage || !parsedLimit) return Validation("page and limit must be numbers");
    // This has to come before the next check, which divides by the limit.
    if (*parsedPage < 0 || *parsedLimit < 1 || *parsedLimit > 1000) return Validation("page or limit out of range");
    // With a limit of 1000 the quotient is 9223372036854775, so page 9223372036854774 is the last
    // one accepted and (page + 1) * limit still fits.
    if (*parsedPage > std::numeric_limits<int64_t>::max() / *parsedLimit - 1) return Validation("page out of range");
    page = *parsedPage;
    limit = *parsedLimit;
    return std::nullopt;
}

// Lists the caller's items one page at a time, optionally only the ids asked for. The totals count
// the items left after the filter, not the whole inventory.
RouteResult Inventory(RouteEnv&, Call& call) {
    int64_t page = 0;
    int64_t limit = 100;
    if (auto refused = ReadPage(call, page, limit)) return *refused;
    std::vector<int64_t> filter;
    for (const auto& id : call.QueryValues("itemIds")) {
        // stoll throws both for text that is no number and for a number beyond 64 bits; either way
        // the request is refused as a whole.
        try {
            filter.push_back(std::stoll(id));
        } catch (const std::exception&) {
            return Validation("itemIds must be numbers");
        }
    }
    std::vector<std::pair<int64_t, int64_t>> items;
    for (const auto& [id, count] : call.Account["inventory"].items()) {
        const int64_t itemId = std::stoll(id);
        // An empty filter means no filter, so a request without itemIds lists the full inventory.
        if (!filter.empty() && std::find(filter.begin(), filter.end(), itemId) == filter.end()) continue;
        items.emplace_back(itemId, count.get<int64_t>());
    }
    // The inventory is keyed by the id as text, where "10" comes before "9". Sorting the numbers
    // gives a fixed numeric order, so consecutive pages fit together.
    std::sort(items.begin(), items.end());
    const int64_t total = static_cast<int64_t>(items.size());
    Json page_items = Json::array();
    // For 250 items and a limit of 100, page 2 covers 200 to 249 and totalPage is (250 + 99) / 100
    // = 3. Page 3 starts at 300 and gives an empty list, not an error.
    for (int64_t i = page * limit; i < total && i < (page + 1) * limit; ++i) {
        const auto& [itemId, count] = items[static_cast<std::size_t>(i)];
        page_items.push_back(Json{{"id", call.Account["playerId"].get<std::string>() + "-" + std::to_string(itemId)},
                                  {"itemId", itemId},
                                  {"count", count},
                                  {"metadata", call.Account["metadata"].value(std::to_string(itemId), "{}")}});
    }
    // Counted before page_items is moved into the answer; after the move it would no longer hold
    // the items.
    const int64_t currentCount = static_cast<int64_t>(page_items.size());
    return RouteResult::Ok(Json{{"items", std::move(page_items)},
                                {"totalPage", (total + limit - 1) / limit},
                                {"currentPage", page},
                                {"totalCount", total},
                                {"currentCount", currentCount}});
}

// Reads the stored record of one request of this account.
std::string RequestKey(int64_t uid, const std::string& requestId) { return "request:" + std::to_string(uid) + ":" + requestId; }

// An inventory event in which nothing moved: the counts as they stand now, with changeCount 0 and
// an empty id. Diff uses it for a refund that has nothing to undo, so the client reads it like a
// normal event.
RouteResult CurrentCounts(Call& call, const std::vector<ItemLine>& rewards, const std::vector<ItemLine>& consumes) {
    Json event{{"id", ""}, {"playerId", call.Account["playerId"]}, {"rewards", Json::array()}, {"consumes", Json::array()},
               {"changes", Json::array()}, {"requestId", call.RequestId}, {"createdAt", IsoTime(call.NowSeconds())}};
    auto add = [&](const std::vector<ItemLine>& lines, const char* member) {
        for (const auto& line : lines) {
            event[member].push_back(Json{{"id", call.Account["playerId"].get<std::string>() + "-" + std::to_string(line.ItemId)},
                                         {"itemId", line.ItemId},
                                         {"changeCount", 0},
                                         {"afterCount", CountOf(call.Account, line.ItemId)}});
        }
    };
    add(rewards, "rewards");
    add(consumes, "consumes");
    return RouteResult::Ok(event);
}

// Applies rewards and consumes of one request, or, for a request id ending in "-refund", undoes
// the earlier request of that name. The record under RequestKey carries what a refund needs:
// whether the request was applied, what it moved and whether it is cancelled.
RouteResult Diff(RouteEnv& env, Call& call) {
    if (!call.Body.is_object()) return Validation("the body must be an object");
    const auto rewards = ReadLines(call.Body, "rewards");
    const auto consumes = ReadLines(call.Body, "consumes");
    if (!rewards || !consumes) return Validation("rewards and consumes must be lists of {itemId, count}");
    // Accepted are a missing member, null and an empty list, so a client may send the field as
    // long as it asks for nothing.
    if (call.Body.contains("changes") && !call.Body["changes"].is_null() &&
        !(call.Body["changes"].is_array() && call.Body["changes"].empty())) {
        return Validation("metadata changes are not served");
    }
    static const std::string kRefund = "-refund";
    // The id must be longer than the suffix: "abc-refund" refers to "abc", while a bare "-refund"
    // names no request and is treated as an ordinary one.
    const bool isRefund = call.RequestId.size() > kRefund.size() &&
                          call.RequestId.compare(call.RequestId.size() - kRefund.size(), kRefund.size(), kRefund) == 0;
    if (!isRefund) {
        RouteResult result = ApplyLines(env, call, *rewards, *consumes, DiffRules{});
        // Lines are recorded only for a change that went through; a refused request leaves nothing
        // to invert.
        if (result.IsSuccess()) {
            Json lines{{"rewards", Json::array()}, {"consumes", Json::array()}};
            for (const auto& l : *rewards) lines["rewards"].push_back(Json{{"itemId", l.ItemId}, {"count", l.Count}});
            for (const auto& l : *consumes) lines["consumes"].push_back(Json{{"itemId", l.ItemId}, {"count", l.Count}});
            result.Extra["__lines"] = std::move(lines);  // kept with the stored answer, never sent
        }
        return result;
    }
    // "X-refund" cancels X once: the exact inverse of what X applied, whatever the refund's
    // own lines say; an X never seen is refused when it arrives later.
    const std::string original = call.RequestId.substr(0, call.RequestId.size() - kRefund.size());
    // The uid is part of the key, so a refund reaches only requests of the same account, even if
    // another player used the same id.
    const std::string originalKey = RequestKey(call.Uid, original);
    Json record = LoadJson(env.Store, originalKey);
    if (!record.is_object()) {
        // This record takes the place of the answer the original request would have left. It is
        // marked not applied and cancelled, so a second refund takes the branch below. The dump
        // replaces invalid UTF-8, since the path comes from the client and a strict dump would
        // throw on it.
        Json tombstone{{"status", 409},
                       {"route", call.Path},
                       {"applied", false},
                       {"cancelled", true},
                       {"envelope", Json{{"responseStatus", Json{{"code", 409}, {"message", "Request was cancelled."},
                                                                  {"timestamp", call.NowSeconds()}}},
                                         {"errorInfo", Json{{"path", call.Path}, {"errorType", "REQUEST_CANCELLED"},
                                                            {"numericCode", nullptr}, {"exception", "Request was cancelled."}}}}
                                        .dump(-1, ' ', false, Json::error_handler_t::replace)}};
        SaveJson(env.Store, originalKey, tombstone);
        RouteResult result = CurrentCounts(call, *rewards, *consumes);
        // No count moved, but the tombstone was written, so the result is marked as applied.
        result.Applied = true;
        return result;
    }
    // Nothing to invert: the original was refused, is already cancelled, or has no lines on
    // record. The answer is still a success, so a repeated refund gives the current counts and
    // does not pay out twice.
    if (!record.value("applied", false) || record.value("cancelled", false) || !record.contains("lines")) {
        return CurrentCounts(call, *rewards, *consumes);
    }
    const auto applied = [&](const char* member) {
        std::vector<ItemLine> lines;
        for (const auto& l : record["lines"][member]) lines.push_back({l["itemId"].get<int32_t>(), l["count"].get<int64_t>()});
        return lines;
    };
    // The two lists trade places. If the original took 5 of item 1 and gave 2 of item 2, the
    // refund gives 5 of item 1 and takes 2 of item 2.
    RouteResult result = ApplyLines(env, call, applied("consumes"), applied("rewards"), DiffRules{true});
    // The player has already spent what the original gave. The record is left uncancelled, so the
    // original stays in force.
    if (result.Status == 400 && result.ErrorType == "ITEM_NOT_ENOUGH") {
        return RouteResult::Fail(409, "REFUND_CONFLICT", "The refund would take an item below zero; the request stands.");
    }
    if (result.IsSuccess()) {
        // Marked only after the inverse was applied; marking it first would block the refund even
        // when ApplyLines refuses it.
        record["cancelled"] = true;
        SaveJson(env.Store, originalKey, record);
    }
    return result;
}

// The sync manifest's game table version: Base64 of {"t":..,"sv":..,"exps":[..]}.
std::optional<int64_t> ManifestSpecVersion(const BackendRequest& request) {
    // Bad Base64, bad JSON and a missing or non-integer sv all end as nullopt, so the caller
    // handles one case only.
    const std::string& header = request.Header("sync-manifest");
    if (header.empty()) return std::nullopt;
    const auto bytes = platform::io::Base64::Decode(header);
    if (!bytes) return std::nullopt;
    // With exceptions turned off a parse error yields a discarded value, which the is_object test
    // below turns away.
    const Json manifest = Json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (!manifest.is_object() || !manifest.contains("sv") || !manifest["sv"].is_number_integer()) return std::nullopt;
    return manifest["sv"].get<int64_t>();
}

// Turns an ApplyLines result into the entity of a purchase. The two times are equal because the
// change is confirmed in the same step in which it is made.
Json EventEntity(const RouteResult& event) {
    Json entity = event.Data;
    entity["confirmedAt"] = entity["createdAt"];
    return entity;
}

// Buys one product. Price and rewards come from the content's shop table; the client names only
// the shopId.
RouteResult Purchase(RouteEnv& env, Call& call) {
    if (!call.Body.is_object() || !call.Body.contains("shopId") || !call.Body["shopId"].is_string()) {
        return Validation("shopId is required");
    }
    const auto it = env.Content.Shop.find(call.Body["shopId"].get<std::string>());
    if (it == env.Content.Shop.end()) return RouteResult::Fail(404, "SHOP_ITEM_NOT_FOUND", "No such product.");
    const auto version = ManifestSpecVersion(*call.Request);
    // A version of 0 counts the same as a missing or unreadable manifest.
    if (!version || *version == 0) return RouteResult::Fail(400, "SPEC_VERSION_MISSING", "The game table version is missing.");
    RouteResult event = ApplyLines(env, call, it->second.Rewards, it->second.Consumes, DiffRules{true});
    if (!event.IsSuccess()) return event;
    // The number is drawn after the items were exchanged, so a purchase the player cannot pay for
    // uses up no id and leaves no entry in the history.
    const int64_t purchaseId = NextId(env.Store, "purchase");
    call.Account["purchases"].push_back(Json{{"id", purchaseId}, {"shopId", it->first}, {"createdAt", IsoTime(call.NowSeconds())}});
    Json entity = EventEntity(event);
    // Replaces the event's own id, so the answer names the same purchase as PurchaseHistory does.
    entity["id"] = purchaseId;
    return RouteResult::Ok(Json{{"inventoryEvent", std::move(entity)}, {"extensionResult", Json::object()}}, 200, true);
}

// Gives the whole history in one answer, hence the null cursor and isEnd. Without a shopId nothing
// is filtered out.
RouteResult PurchaseHistory(RouteEnv&, Call& call) {
    Json items = Json::array();
    const auto shopId = call.QueryValue("shopId");
    for (const auto& p : call.Account["purchases"]) {
        if (shopId && p["shopId"] != *shopId) continue;
        items.push_back(Json{{"id", p["id"]}, {"playerId", call.Account["playerId"]}, {"shopId", p["shopId"]}, {"createdAt", p["createdAt"]}});
    }
    // Taken before items is moved into the answer.
    const auto count = items.size();
    return RouteResult::Ok(Json{{"items", std::move(items)}, {"cursor", nullptr}, {"currentCount", count}, {"isEnd", true}});
}

// Looks only at the frame and does not unpack: gzip starts with 1f 8b, and its 10-byte header and
// 8-byte trailer make 18 bytes the least a file can have.
bool IsGzipBase64(const std::string& text) {
    const auto bytes = platform::io::Base64::Decode(text);
    return bytes && bytes->size() >= 18 && (*bytes)[0] == 0x1f && (*bytes)[1] == 0x8b;
}

// Stores categories of text for the player, as a whole or not at all: the request is checked in
// full, then merged into a copy, and the copy replaces the account's data only when it fits the
// limits.
RouteResult SetPlayerData(RouteEnv& env, Call& call) {
    if (call.PlainBodyBytes > env.Options.MaxPlayerDataBytes) {
        return RouteResult::Fail(413, "REQUEST_BODY_TOO_LARGE", "The request body is over 1 MB.");
    }
    if (!call.Body.is_object() || !call.Body.contains("playerDatas") || !call.Body["playerDatas"].is_object()) {
        return Validation("playerDatas must be an object");
    }
    const Json& data = call.Body["playerDatas"];
    if (data.empty()) return Validation("playerDatas is empty");
    if (data.size() > 50) return Validation("more than 50 categories");
    for (const auto& [category, value] : data.items()) {
        if (category.empty() || category.size() > 100) return Validation("a category key is empty or over 100 characters");
        if (!value.is_string()) return Validation("a category's value must be text");
        const std::string& text = value.get_ref<const std::string&>();
        // Parsed without exceptions, since text that is no JSON is an expected case and may still
        // be gzip. A JSON array or a bare number is not enough: only an object passes.
        const Json parsed = Json::parse(text, nullptr, false);
        if (!(parsed.is_object() || IsGzipBase64(text))) {
            return Validation("a category's value is neither one JSON object nor Base64 of gzip");
        }
    }
    // A cap on what one account keeps in all: every read and write of the account loads it
    // whole, so no player's data may grow without bound over many requests.
    Json merged = call.Account["playerData"].is_object() ? call.Account["playerData"] : Json::object();
    // Categories the request does not name are kept, and one it names is replaced, so only the new
    // value counts towards the limit.
    for (const auto& [category, value] : data.items()) merged[category] = value;
    // Names count as well as values: a category "deck" with 100 bytes of text adds 104. get_ref is
    // possible because only string values were let in above.
    std::size_t stored = 0;
    for (const auto& [category, value] : merged.items()) stored += category.size() + value.get_ref<const std::string&>().size();
    if (stored > env.Options.MaxStoredPlayerDataBytes || merged.size() > env.Options.MaxPlayerDataCategories) {
        return RouteResult::Fail(413, "PLAYER_DATA_LIMIT_EXCEEDED",
                                 "The account's player data would be over " + std::to_string(env.Options.MaxStoredPlayerDataBytes) +
                                     " bytes or " + std::to_string(env.Options.MaxPlayerDataCategories) +
                                     " categories; nothing was stored.");
    }
    call.Account["playerData"] = std::move(merged);
    call.AccountChanged = true;
    return RouteResult::Ok(Json::object(), 200, true);
}

// Answers in the order asked. A category without data is left out rather than reported, so the
// client has to compare the list with its request; without any categories the list is empty.
RouteResult ListPlayerData(RouteEnv&, Call& call) {
    Json list = Json::array();
    for (const auto& category : call.QueryValues("categories")) {
        if (call.Account["playerData"].contains(category)) {
            list.push_back(Json{{"category", category}, {"data", call.Account["playerData"][category]}});
        }
    }
    return RouteResult::Ok(Json{{"playerId", call.Account["playerId"]}, {"itemList", std::move(list)}});
}

RouteResult GetPlayerData(RouteEnv&, Call& call) {
    const std::string category = call.Path.substr(std::string("/api/player-data/").size());
    // Unlike the list, a request for one category reports its absence with a 404.
    if (!call.Account["playerData"].contains(category)) return RouteResult::Fail(404, "PLAYER_DATA_NOT_FOUND", "No data of that category.");
    return RouteResult::Ok(Json{{"playerId", call.Account["playerId"]},
                                {"item", Json{{"category", category}, {"data", call.Account["playerData"][category]}}}});
}

// Mail: the account's "mail" list, seeded by the test control.
bool MailExpired(const Json& mail, int64_t nowSeconds) {
    // A mail without a numeric expiresAt does not expire. The limit itself is already too late:
    // with expiresAt 500, a mail is open at 499 and expired at 500.
    return mail.contains("expiresAt") && mail["expiresAt"].is_number() && nowSeconds >= mail["expiresAt"].get<int64_t>();
}

// Converts a stored mail to the form sent to the client. The status is 0 for unread, 1 for read
// and 2 for claimed, as ReadMail and ClaimMail set it; a missing one counts as unread.
Json MailItem(const Json& mail, const Json& account) {
    Json rewards = Json::array();
    for (const auto& r : mail["rewards"]) rewards.push_back(Json{{"itemId", r["itemId"]}, {"count", r["count"]}, {"metadata", Json::object()}});
    Json item{{"id", mail["id"]},
              {"playerId", account["playerId"]},
              {"postStatus", mail.value("status", 0)},
              {"rewards", std::move(rewards)},
              {"localizedContent", Json::array({Json{{"language", "en"}, {"title", mail.value("title", "")},
                                                      {"message", mail.value("message", "")}}})},
              {"createdBy", "system"},
              {"createdAt", IsoTime(mail.value("createdAt", int64_t{0}))}};
    // expiredAt is left out for a mail without a time limit, so the client must not count on it.
    if (mail.contains("expiresAt")) item["expiredAt"] = IsoTime(mail["expiresAt"].get<int64_t>());
    return item;
}

// Expired mail is hidden here but stays in the account, where ReadMail and ClaimMail still find it
// and answer POST_EXPIRED.
RouteResult ListMail(RouteEnv&, Call& call) {
    Json items = Json::array();
    for (const auto& mail : call.Account["mail"]) {
        if (!MailExpired(mail, call.NowSeconds())) items.push_back(MailItem(mail, call.Account));
    }
    const auto count = items.size();
    return RouteResult::Ok(Json{{"items", std::move(items)}, {"cursor", nullptr}, {"currentCount", count}, {"isEnd", true}});
}

RouteResult MailStatus(RouteEnv&, Call& call) {
    int64_t unread = 0;
    // The condition is added as 0 or 1. Read and claimed mails do not count, nor do expired ones,
    // so the number matches what ListMail shows.
    for (const auto& mail : call.Account["mail"]) unread += !MailExpired(mail, call.NowSeconds()) && mail.value("status", 0) == 0;
    return RouteResult::Ok(Json{{"unreadCount", unread}});
}

// Returns a pointer into call.Account, so that the caller can change the mail in place. It holds
// only while the mail list is neither resized nor replaced. A malformed body and an unknown id
// both give null, and so the same 404.
Json* FindMail(Call& call) {
    if (!call.Body.is_object() || !call.Body.contains("postId") || !call.Body["postId"].is_number_integer()) return nullptr;
    for (auto& mail : call.Account["mail"]) {
        if (mail["id"] == call.Body["postId"]) return &mail;
    }
    return nullptr;
}

RouteResult ReadMail(RouteEnv&, Call& call) {
    Json* mail = FindMail(call);
    if (!mail) return RouteResult::Fail(404, "POST_NOT_FOUND", "Post not found.");
    if (MailExpired(*mail, call.NowSeconds())) return RouteResult::Fail(400, "POST_EXPIRED", "Post is expired.");
    // Only an unread mail moves to 1. A claimed one must keep its 2, or its rewards could be
    // claimed again.
    if (mail->value("status", 0) == 0) (*mail)["status"] = 1;
    call.AccountChanged = true;
    return RouteResult::Ok(Json::object(), 200, true);
}

// ClaimMail and ClaimAllMail both read rewards through this, so a mail gives the same whether
// claimed alone or with others.
std::vector<ItemLine> MailLines(const Json& mail) {
    std::vector<ItemLine> lines;
    for (const auto& r : mail["rewards"]) lines.push_back({r["itemId"].get<int32_t>(), r["count"].get<int64_t>()});
    return lines;
}

RouteResult ClaimMail(RouteEnv& env, Call& call) {
    Json* mail = FindMail(call);
    if (!mail) return RouteResult::Fail(404, "POST_NOT_FOUND", "Post not found.");
    if (MailExpired(*mail, call.NowSeconds())) return RouteResult::Fail(400, "POST_EXPIRED", "Post is expired.");
    // The status 2 is what keeps a reward from being paid twice, so this test has to stand before
    // ApplyLines.
    if (mail->value("status", 0) == 2) return RouteResult::Fail(409, "POST_ALREADY_REWARDED", "Post reward already claimed.");
    if ((*mail)["rewards"].empty()) return RouteResult::Fail(400, "POST_NO_REWARDS", "Post has no claimable rewards.");
    const std::vector<ItemLine> lines = MailLines(*mail);
    // mail still points into call.Account during this call and is written afterwards, so
    // ApplyLines must leave the mail list in place. If it refuses, the mail keeps its status and
    // can be claimed later.
    RouteResult event = ApplyLines(env, call, lines, {}, DiffRules{true});
    if (!event.IsSuccess()) return event;
    (*mail)["status"] = 2;
    return RouteResult::Ok(Json{{"inventoryEvent", event.Data}}, 200, true);
}

// Gathers the rewards of several mails and applies them in one call. The first pass only collects;
// mails are marked in a second pass, so a refusal by ApplyLines leaves none of them marked.
RouteResult ClaimAllMail(RouteEnv& env, Call& call) {
    std::vector<ItemLine> lines;
    Json claimed = Json::array();
    Json failed = Json::array();
    // Without a postIds list the whole mailbox is meant.
    const bool listed = call.Body.is_object() && call.Body.contains("postIds") && call.Body["postIds"].is_array();
    if (listed && call.Body["postIds"].size() > 100) return Validation("too many post ids");
    for (auto& mail : call.Account["mail"]) {
        // Goes by the account's mails rather than the ids sent, so an id listed twice is claimed
        // once and an unknown id is ignored.
        if (listed && std::find(call.Body["postIds"].begin(), call.Body["postIds"].end(), mail["id"]) == call.Body["postIds"].end()) continue;
        if (MailExpired(mail, call.NowSeconds())) {
            failed.push_back(Json{{"postId", mail["id"]}, {"reason", "POST_EXPIRED"}});
            continue;
        }
        // Already claimed and empty mails appear in neither list; only expiry is reported as a
        // failure.
        if (mail.value("status", 0) == 2 || mail["rewards"].empty()) continue;
        // Lines of the same item from different mails stay separate: two mails with 5 of item 1
        // each give two lines of 5.
        for (const auto& line : MailLines(mail)) lines.push_back(line);
        claimed.push_back(mail["id"]);
    }
    // claimed is copied, not moved, because the second pass below still searches it.
    Json data{{"claimed", claimed}, {"failed", std::move(failed)}};
    if (!lines.empty()) {
        RouteResult event = ApplyLines(env, call, lines, {}, DiffRules{true});
        if (!event.IsSuccess()) return event;
        data["inventoryEvent"] = event.Data;
        for (auto& mail : call.Account["mail"]) {
            if (std::find(claimed.begin(), claimed.end(), mail["id"]) != claimed.end()) mail["status"] = 2;
        }
    }
    call.AccountChanged = true;
    // The last argument is false when no mail had anything to claim, in which case no item moved.
    return RouteResult::Ok(data, 200, !lines.empty());
}

// Pays out a coupon once per account. The coupon is a shared record, so its list of users is saved
// under its own key, apart from the account.
RouteResult RedeemCoupon(RouteEnv& env, Call& call) {
    if (!call.Body.is_object() || !call.Body.contains("code") || !call.Body["code"].is_string()) return Validation("code is required");
    const std::string code = call.Body["code"].get<std::string>();
    // As in AuthKey, hex keeps the client's text out of the key. Codes are compared byte by byte,
    // so upper and lower case differ.
    const std::string key = "coupon:" + platform::io::Hex::EncodeLower(std::span(reinterpret_cast<const uint8_t*>(code.data()), code.size()));
    Json coupon = LoadJson(env.Store, key);
    if (!coupon.is_object()) return RouteResult::Fail(404, "COUPON_NOT_FOUND", "Coupon not found.");
    if (coupon.value("deleted", false)) return RouteResult::Fail(400, "COUPON_DELETED", "Coupon is deleted.");
    // A coupon without these flags counts as active and not deleted.
    if (!coupon.value("active", true)) return RouteResult::Fail(400, "COUPON_NOT_ACTIVE", "Coupon is not active.");
    // The window includes its start and excludes its end: with 100 and 200, the coupon works from
    // 100 to 199. A missing bound leaves that side open.
    if (coupon.contains("startAt") && call.NowSeconds() < coupon["startAt"].get<int64_t>()) {
        return RouteResult::Fail(400, "COUPON_NOT_AVAILABLE", "Coupon is not available yet.");
    }
    if (coupon.contains("endAt") && call.NowSeconds() >= coupon["endAt"].get<int64_t>()) {
        return RouteResult::Fail(400, "COUPON_EXPIRED", "Coupon is expired.");
    }
    // A reference into coupon, so the uid added below is part of what SaveJson writes. A coupon
    // without the list gets null here, which is searched as empty and becomes an array with the
    // first entry.
    Json& used = coupon["usedBy"];
    if (std::find(used.begin(), used.end(), call.Uid) != used.end()) {
        return RouteResult::Fail(409, "COUPON_ALREADY_USED", "Coupon already used.");
    }
    std::vector<ItemLine> lines;
    for (const auto& r : coupon["rewards"]) lines.push_back({r["itemId"].get<int32_t>(), r["count"].get<int64_t>()});
    RouteResult event = ApplyLines(env, call, lines, {}, DiffRules{true});
    // The lines come from the stored coupon and not from the client, so a refusal is answered as a
    // fault of the server's data. The uid is not entered, and the coupon stays usable.
    if (!event.IsSuccess()) return RouteResult::Fail(500, "COUPON_REWARDS_MALFORMED", "The coupon's rewards are malformed.");
    used.push_back(call.Uid);
    SaveJson(env.Store, key, coupon);
    return RouteResult::Ok(Json::object(), 200, true);
}

// Filters by time first and pages afterwards, so the totals count only the notices running now.
// They keep their stored order; priority is passed on but does not sort them.
RouteResult ListNotices(RouteEnv& env, Call& call) {
    int64_t page = 0;
    int64_t limit = 50;
    if (auto refused = ReadPage(call, page, limit)) return *refused;
    const Json notices = LoadJson(env.Store, "notices");
    Json shown = Json::array();
    // Without a stored list the answer is an empty page, not an error.
    if (notices.is_array()) {
        for (const auto& n : notices) {
            // A missing startAt counts as begun and a missing endAt as open, so a notice with
            // neither is shown.
            const int64_t start = n.value("startAt", int64_t{0});
            const int64_t end = n.value("endAt", std::numeric_limits<int64_t>::max());
            if (call.NowSeconds() < start || call.NowSeconds() >= end) continue;
            shown.push_back(Json{{"announcementId", n.value("id", "")},
                                 {"status", "active"},
                                 {"startedAt", IsoTime(start)},
                                 {"endedAt", IsoTime(std::min<int64_t>(end, 253402300799))},
                                 {"priority", n.value("priority", 0)},
                                 {"localizedContent", Json::array({Json{{"title", n.value("title", "")},
                                                                        {"message", n.value("message", "")},
                                                                        {"language", "en"}}})}});
        }
    }
    const int64_t total = static_cast<int64_t>(shown.size());
    Json items = Json::array();
    // The same window as in Inventory; ReadPage has made sure that its end does not overflow.
    for (int64_t i = page * limit; i < total && i < (page + 1) * limit; ++i) items.push_back(shown[static_cast<std::size_t>(i)]);
    const auto count = items.size();
    return RouteResult::Ok(Json{{"items", std::move(items)}, {"totalPage", (total + limit - 1) / limit}, {"currentPage", page},
                                {"totalCount", total}, {"currentCount", count}});
}

// The board's name comes from the client, so it is put in hex like the credentials in AuthKey.
std::string BoardKey(const std::string& rankId) {
    return "board:" + platform::io::Hex::EncodeLower(std::span(reinterpret_cast<const uint8_t*>(rankId.data()), rankId.size()));
}

// Best score first; equal scores in the order they were reached.
std::vector<Json> RankedEntries(const Json& board) {
    // The ranking is not stored but worked out at each read. Scores of 50 at time 10, 70 at 30 and
    // 50 at 5 come out as 70, then the 50 from 5, then the 50 from 10.
    std::vector<Json> entries;
    if (board.is_object()) {
        for (const auto& [playerId, entry] : board["entries"].items()) entries.push_back(entry);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Json& a, const Json& b) {
        // The order needs numbers that compare properly. SetScore refuses scores that are not
        // finite, because a NaN would break the rule std::stable_sort relies on.
        if (a["score"].get<double>() != b["score"].get<double>()) return a["score"].get<double>() > b["score"].get<double>();
        return a["at"].get<int64_t>() < b["at"].get<int64_t>();
    });
    return entries;
}

// The caller passes the rank counted from 1. Equal scores still get different ranks, as
// RankedEntries puts the earlier one first.
Json BoardEntry(const Json& entry, const std::string& rankId, std::size_t rank) {
    return Json{{"playerId", entry["playerId"]}, {"playerRankId", rankId}, {"score", entry["score"]}, {"rank", rank},
                {"playerProfile", entry.value("playerProfile", "")}, {"nickname", entry.value("nickname", "")}, {"likeCount", 0}};
}

// Keeps one entry per player and board, the best score so far. The board is made with its first
// score.
RouteResult SetScore(RouteEnv& env, Call& call) {
    if (!call.Body.is_object() || !call.Body.contains("playerRankId") || !call.Body["playerRankId"].is_string() ||
        !call.Body.contains("score") || !call.Body["score"].is_number()) {
        return Validation("playerRankId and score are required");
    }
    if (call.Body.contains("playerProfile") && !call.Body["playerProfile"].is_string() && !call.Body["playerProfile"].is_null()) {
        return Validation("playerProfile must be text");
    }
    const std::string rankId = call.Body["playerRankId"].get<std::string>();
    const double score = call.Body["score"].get<double>();
    if (rankId.empty() || rankId.size() > 128 || !std::isfinite(score)) return Validation("playerRankId or score out of range");
    Json board = LoadJson(env.Store, BoardKey(rankId));
    if (!board.is_object()) board = Json{{"entries", Json::object()}};
    const std::string playerId = call.Account["playerId"].get<std::string>();
    Json& entries = board["entries"];
    // Only a strictly higher score replaces the entry. Repeating the same score leaves the old
    // time in place, and with it the place among equals.
    const bool better = !entries.contains(playerId) || score > entries[playerId]["score"].get<double>();
    if (better) {
        // The nickname is copied at this moment, so a later rename shows on the board only with
        // the next better score. A missing or null profile is stored as empty text.
        entries[playerId] = Json{{"playerId", playerId}, {"score", score}, {"at", call.NowMs},
                                 {"playerProfile", call.Body["playerProfile"].is_string() ? call.Body["playerProfile"] : Json("")},
                                 {"nickname", call.Account.value("nickname", "")}};
        SaveJson(env.Store, BoardKey(rankId), board);
    }
    // A lower score is a success too; the last argument tells whether the board was changed.
    return RouteResult::Ok(Json::object(), 200, better);
}

// The rank is the position in the sorted list, so the full board is ranked even for one player. A
// board nobody has scored on gives no entries and the same 404 as a player without a score.
RouteResult GetScore(RouteEnv& env, Call& call) {
    const auto rankId = call.QueryValue("playerRankId");
    if (!rankId) return Validation("playerRankId is required");
    const auto entries = RankedEntries(LoadJson(env.Store, BoardKey(*rankId)));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i]["playerId"] == call.Account["playerId"]) return RouteResult::Ok(BoardEntry(entries[i], *rankId, i + 1));
    }
    return RouteResult::Fail(404, "PLAYER_RANK_NOT_FOUND", "No score on that leaderboard.");
}

// The cursor is the index of the next entry as text. With 250 entries and a limit of 100 the
// answers carry "100", "200" and then null. As the ranking is worked out anew each time, a score
// set between two requests can shift entries across the boundary.
RouteResult ListScores(RouteEnv& env, Call& call) {
    const auto rankId = call.QueryValue("playerRankId");
    if (!rankId) return Validation("playerRankId is required");
    const auto cursor = call.QueryValue("cursor");
    const auto limitText = call.QueryValue("limit");
    const auto start = cursor ? ParseInt64(*cursor) : std::optional<int64_t>(0);
    const auto limit = limitText ? ParseInt64(*limitText) : std::optional<int64_t>(100);
    if (!start || !limit) return Validation("cursor and limit must be numbers");
    // Negative values have to be refused before the casts below, which would turn them into huge
    // unsigned ones.
    if (*start < 0 || *limit < 1 || *limit > 1000) return Validation("cursor or limit out of range");
    const auto entries = RankedEntries(LoadJson(env.Store, BoardKey(*rankId)));
    // The window is clamped to the list before any sum, so no cursor overflows it.
    const std::size_t first = std::min(static_cast<std::size_t>(*start), entries.size());
    const std::size_t end = first + std::min(static_cast<std::size_t>(*limit), entries.size() - first);
    Json items = Json::array();
    for (std::size_t i = first; i < end; ++i) items.push_back(BoardEntry(entries[i], *rankId, i + 1));
    // Also true when the cursor lies beyond the list: the answer is then empty and ends the
    // paging.
    const bool isEnd = end >= entries.size();
    const auto count = items.size();
    return RouteResult::Ok(Json{{"items", std::move(items)},
                                {"cursor", isEnd ? Json(nullptr) : Json(std::to_string(end))},
                                {"currentCount", count},
                                {"isEnd", isEnd}});
}

// Routes no game flow uses: well-formed records with the documented success status.
RouteHandler Fixed(Json data, int status = 200) {
    // The data lives in the handler and is copied into each answer. The request is ignored, so
    // such a route neither checks its input nor changes any state.
    return [data = std::move(data), status](RouteEnv&, Call&) { return RouteResult::Ok(data, status); };
}

// Has the same four members as the mail and purchase lists, so a client can read it with the same
// code.
Json EmptyPage() { return Json{{"items", Json::array()}, {"cursor", nullptr}, {"currentCount", 0}, {"isEnd", true}}; }

}  // namespace

// The table is built at the first call and kept for the life of the program, so callers may hold
// on to the reference. Initialising a local static runs once even when several threads get here
// together.
const std::vector<RouteSpec>& GameRoutes() {
    static const std::vector<RouteSpec> routes = [] {
        std::vector<RouteSpec> r;
        auto add = [&](const char* method, const char* path, RouteHandler handler, bool exempt = false, bool prefix = false) {
            // RouteSpec takes prefix before exempt, while add takes them the other way round. Both
            // are bool, so a mix-up would still compile.
            r.push_back(RouteSpec{method, path, prefix, exempt, std::move(handler)});
        };
        // Exempt routes.
        add("POST", "/api/auth/authenticate", Authenticate, true);
        // The handlers in this group do not read call.Account or call.Uid; many of those in the
        // groups below depend on them.
        add("POST", "/api/auth/restore", Restore, true);
        add("POST", "/api/auth/verify-facebook-oidc",
            [](RouteEnv&, Call&) { return RouteResult::Fail(400, "AUTH_PLATFORM_VERIFICATION_REQUIRED", "Facebook sign-in is not served."); }, true);
        add("POST", "/api/lobby/check-version", CheckVersion, true);
        // The process is up and its store answers (served under maintenance too).
        add("GET", "/api/health", [](RouteEnv& env, Call& call) {
            // The value read is dropped; the read itself is the test that the store answers.
            LoadJson(env.Store, "counters");
            return RouteResult::Ok(Json{{"status", "UP"}, {"serverTime", call.NowMs}});
        }, true);
        add("GET", "/api/spec/data", [](RouteEnv& env, Call&) { return SpecDownload(env.Content.SpecBlock, env.Content.SpecVersion); }, true);
        add("GET", "/api/spec/language",
            [](RouteEnv& env, Call&) { return SpecDownload(env.Content.LanguageBlock, env.Content.LanguageVersion); }, true);
        add("GET", "/api/spec/etc", [](RouteEnv&, Call&) { return RouteResult::Fail(404, "SPEC_NOT_FOUND", "No such table."); }, true);
        // The chunk lists are empty, as the two tables are served whole by the routes above.
        for (const char* chunks : {"/api/spec/data/chunks", "/api/spec/language/chunks", "/api/spec/etc/chunks"}) {
            add("GET", chunks, Fixed(Json{{"chunks", Json::array()}}), true);
        }
        add("POST", "/api/analyze/log", Fixed(Json::object()), true);
        add("POST", "/api/level/snapshot", Fixed(Json{{"levels", Json::array()}}), true);
        add("GET", "/api/level/list-id", Fixed(Json{{"ids", Json::array()}}), true);
        // Accounts and players.
        add("POST", "/api/auth/refresh", Refresh);
        // Despite its path this adds credentials to the account already logged in; new accounts
        // come from Authenticate.
        add("POST", "/api/auth/create", LinkPlatform);
        add("GET", "/api/auth/list", ListLinks);
        add("DELETE", "/api/auth/unregister", Unregister);
        add("DELETE", "/api/auth/delete", Fixed(Json::object()));
        add("PATCH", "/api/player/patch", PatchPlayer);
        add("POST", "/api/player/create", Fixed(Json{{"playerId", ""}, {"serverId", kServerId}}, 201));
        add("POST", "/api/player/check-nickname", Fixed(Json{{"available", true}}));
        add("GET", "/api/player/list", Fixed(Json{{"items", Json::array()}, {"totalPage", 0}, {"currentPage", 0}, {"totalCount", 0}, {"currentCount", 0}}));
        add("GET", "/api/player/last-selected", Fixed(Json{{"serverId", kServerId}}));
        add("DELETE", "/api/player/delete", Fixed(Json::object()));
        // The prefix also covers exact paths such as /api/player/list, which stand before it in
        // the table. The same holds for the prefix routes of player data and inventory below.
        add("GET", "/api/player/", GetPlayer, false, true);
        add("GET", "/api/server/list", Fixed(Json{{"servers", Json::array({Json{{"serverId", kServerId}, {"name", "local"}}})}}));
        add("POST", "/api/server/join", Fixed(Json::object()));
        // Player data, shop, inventory.
        add("POST", "/api/player-data/set", SetPlayerData);
        add("GET", "/api/player-data/list", ListPlayerData);
        add("GET", "/api/player-data/", GetPlayerData, false, true);
        add("POST", "/api/shop/purchase", Purchase);
        add("GET", "/api/shop/purchase-history", PurchaseHistory);
        add("POST", "/api/inventory/diff", Diff);
        add("GET", "/api/inventory/list", Inventory);
        // Using items is a change with consumes only, so it goes through ApplyLines with an empty
        // list of rewards.
        add("POST", "/api/inventory/use", [](RouteEnv& env, Call& call) {
            const auto lines = ReadLines(call.Body, "items");
            if (!lines) return Validation("items must be a list of {itemId, count}");
            return ApplyLines(env, call, {}, *lines, DiffRules{});
        });
        add("POST", "/api/inventory/change-id", [](RouteEnv&, Call&) {
            return RouteResult::Fail(403, "SERVER_ONLY_ITEM", "Inventory ids are kept by the server.");
        });
        add("GET", "/api/inventory/", [](RouteEnv&, Call& call) {
            const std::string id = call.Path.substr(std::string("/api/inventory/").size());
            // Entry ids are the player id, a dash and the item id, as Inventory builds them. The
            // dash is part of the test: for player P7, "P7-12" passes while "P70-12" does not.
            const std::string prefix = call.Account["playerId"].get<std::string>() + "-";
            if (id.rfind(prefix, 0) != 0) return RouteResult::Fail(400, "INVENTORY_NOT_FOUND", "No such inventory entry.");
            int32_t itemId = 0;
            try {
                // stoi throws for text that is no number and for one beyond int; both count as an
                // entry that does not exist.
                itemId = std::stoi(id.substr(prefix.size()));
            } catch (const std::exception&) {
                return RouteResult::Fail(400, "INVENTORY_NOT_FOUND", "No such inventory entry.");
            }
            // Tested before CountOf is used, so an item missing from the inventory gives an error
            // and not an entry with a count.
            if (!call.Account["inventory"].contains(std::to_string(itemId))) return RouteResult::Fail(400, "INVENTORY_NOT_FOUND", "No such inventory entry.");
            return RouteResult::Ok(Json{{"item", Json{{"id", id}, {"itemId", itemId}, {"count", CountOf(call.Account, itemId)}, {"metadata", "{}"}}}});
        }, false, true);
        // Mail, coupons, notices, leaderboards.
        add("GET", "/api/post/list", ListMail);
        add("GET", "/api/post/status", MailStatus);
        add("POST", "/api/post/read", ReadMail);
        add("POST", "/api/post/reward", ClaimMail);
        add("POST", "/api/post/reward-all", ClaimAllMail);
        add("POST", "/api/coupon/reward", RedeemCoupon);
        add("GET", "/api/announcement/list", ListNotices);
        add("POST", "/api/leaderboard/set", SetScore);
        add("GET", "/api/leaderboard/player", GetScore);
        add("GET", "/api/leaderboard/list", ListScores);
        // Social, chat, developer routes.
        add("POST", "/api/social/phone", Fixed(Json::object()));
        add("POST", "/api/social/contacts/discover", Fixed(Json{{"friends", Json::array()}}));
        add("GET", "/api/social/friends", Fixed(Json{{"friends", Json::array()}}));
        add("POST", "/api/chat/report", Fixed(Json{{"reportId", 0}}));
        for (const char* path : {"/api/chat/read", "/api/chat/leave-group", "/api/chat/join-group", "/api/chat/blocks", "/api/chat/blocks/remove"}) {
            add("POST", path, Fixed(Json::object()));
        }
        add("POST", "/api/chat/random/join", Fixed(Json{{"roomId", ""}}));
        // Shares its path with a POST route above; the method tells the two apart.
        add("GET", "/api/chat/blocks", Fixed(EmptyPage()));
        add("GET", "/api/chat/rooms", Fixed(EmptyPage()));
        add("GET", "/api/chat/random/topics", Fixed(Json{{"topics", Json::array()}}));
        add("GET", "/api/chat/messages", Fixed(EmptyPage()));
        add("GET", "/api/dev/error/codes", Fixed(Json{{"items", Json::array()}}));
        return r;
    }();
    return routes;
}

}  // namespace cb::backend
