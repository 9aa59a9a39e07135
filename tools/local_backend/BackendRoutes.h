#pragma once
// Internal to the local backend: what a route sees of one call, what it gives back, and the
// game's routes. Only the core's sources include this.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BackendContent.h"
#include "BackendCore.h"
#include "BackendStore.h"
#include "IBackendClock.h"

namespace cb::backend {

using Json = nlohmann::ordered_json;

// A route's outcome: data on success, or the failure's status and error type.
struct RouteResult {
    int Status = 200;
    Json Data = Json::object();
    std::string ErrorType;
    std::string Message = "OK";
    std::optional<int64_t> NumericCode;
    Json Extra = Json::object();  // members beside the envelope's own (for example "purgeSchedule")
    bool Applied = false;         // the call changed state

    static RouteResult Ok(Json data, int status = 200, bool applied = false);
    static RouteResult Fail(int status, std::string errorType, std::string message);
    bool IsSuccess() const { return Status >= 200 && Status < 300; }
};

struct Call {
    std::string Method;
    std::string Path;
    std::multimap<std::string, std::string> Query;
    const BackendRequest* Request = nullptr;
    Json Body;                   // null when the body is empty
    std::size_t PlainBodyBytes = 0;  // the body's size after decryption
    std::string RequestId;
    int64_t NowMs = 0;
    int64_t Uid = 0;             // 0 on the exempt routes
    std::string SessionId;       // the secured routes' session
    Json Account;                // the caller's account on the secured routes
    bool AccountChanged = false;

    int64_t NowSeconds() const { return NowMs / 1000; }
    // The first value of a query parameter, or none.
    std::optional<std::string> QueryValue(const std::string& name) const;
    std::vector<std::string> QueryValues(const std::string& name) const;
};

// The in-memory settings the test control sets; the game's routes read some of them.
struct ServerSettings {
    bool Maintenance = false;
    std::string MinimumVersion;  // empty: no minimum
    std::string LatestVersion;   // empty: no newer version
    int64_t ClockOffsetMs = 0;
};

struct RouteEnv {
    BackendStore& Store;
    const BackendContent& Content;
    const BackendOptions& Options;
    const ServerSettings& Settings;
};

using RouteHandler = std::function<RouteResult(RouteEnv&, Call&)>;

struct RouteSpec {
    std::string Method;
    std::string Path;       // exact path, or a prefix ending in "/" when Prefix is set
    bool Prefix = false;
    bool Exempt = false;    // plain: no session, no signature
    RouteHandler Handler;
};

// Every route the clients call, the game's with their rules, the others with well-formed
// records.
const std::vector<RouteSpec>& GameRoutes();

// Helpers shared by the route sources.
std::string IsoTime(int64_t unixSeconds);
std::string NewSessionId();
Json LoadJson(const BackendStore& store, const std::string& key);
void SaveJson(BackendStore& store, const std::string& key, const Json& value);
// The text of a document or answer; bytes of the client's that are not UTF-8 (a path, a query
// value) become U+FFFD instead of failing the answer.
std::string DumpJson(const Json& value);
// Lower-case hex of the SHA-256 of the text.
std::string HashHex(std::string_view text);
// The store key of a session: only the id's hash is kept, so the file holds no usable session.
std::string SessionKey(const std::string& sessionId);
// A strict decimal 64-bit integer (an optional leading "-", digits only), none otherwise.
std::optional<int64_t> ParseInt64(const std::string& text);
std::string AccountKey(int64_t uid);
// An account's count of an item (0 when it holds none).
int64_t CountOf(const Json& account, int32_t itemId);
// A new account with each server item's starting count.
Json NewAccount(int64_t uid, const BackendContent& content, int64_t nowSeconds);
// Applies reward and consume lines to the account's counts, all or nothing: the failure when
// an item is unknown, a count is out of range, a consume exceeds what is held or a sum
// overflows; on success the inventory event with the after-count of every touched item.
struct DiffRules {
    bool AllowServerOnlyRewards = false;
};
RouteResult ApplyLines(RouteEnv& env, Call& call, const std::vector<ItemLine>& rewards,
                       const std::vector<ItemLine>& consumes, DiffRules rules);
// Parses [{itemId,count}] lines; none when the member is not such a list.
std::optional<std::vector<ItemLine>> ReadLines(const Json& body, const char* member);
int64_t NextId(BackendStore& store, const char* counter);
// Why a stored session (null when unknown) is refused at this time: unknown or expired, or
// replaced by a later login; none when it is current.
std::optional<RouteResult> SessionFailure(const Json& session, int64_t nowMs);
// Why a session's account (null when gone) is refused: gone, banned or purged; none when active.
std::optional<RouteResult> AccountFailure(const Json& account);

}  // namespace cb::backend
