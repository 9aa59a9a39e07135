// The helpers the routes share: documents, accounts, counts and the all-or-nothing diff.

#include <array>
#include <cctype>
#include <string_view>
#include <ctime>
#include <limits>

#include "BackendRoutes.h"
#include "platform/io/Hex.h"
#include "platform/io/SecureRandom.h"
#include "platform/io/Sha256.h"

namespace cb::backend {

namespace {

// Held as int64_t although it is the int32_t maximum, so kLineMax + 1 in ReadLines is still an
// exact value instead of an overflow.
constexpr int64_t kLineMax = std::numeric_limits<int32_t>::max();

// Returns false on overflow. The operands are passed by value, so out may be the same variable as
// one of them, as the running totals in ApplyLines need.
bool AddChecked(int64_t a, int64_t b, int64_t& out) { return !__builtin_add_overflow(a, b, &out); }

}  // namespace

RouteResult RouteResult::Ok(Json data, int status, bool applied) {
    RouteResult result;
    result.Status = status;
    result.Data = std::move(data);
    result.Applied = applied;
    return result;
}

RouteResult RouteResult::Fail(int status, std::string errorType, std::string message) {
    RouteResult result;
    result.Status = status;
    result.Data = nullptr;
    result.ErrorType = std::move(errorType);
    result.Message = std::move(message);
    return result;
}

// An absent name gives nullopt, which callers can tell apart from a name that was sent with an
// empty value.
std::optional<std::string> Call::QueryValue(const std::string& name) const {
    const auto it = Query.find(name);
    if (it == Query.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> Call::QueryValues(const std::string& name) const {
    std::vector<std::string> values;
    for (auto [it, end] = Query.equal_range(name); it != end; ++it) values.push_back(it->second);
    return values;
}

// gmtime_r makes the text UTC whatever the machine's time zone, which the fixed Z suffix relies
// on: 0 gives 1970-01-01T00:00:00Z.
std::string IsoTime(int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm parts{};
    gmtime_r(&t, &parts);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text.data();
}

std::string NewSessionId() {
    std::array<uint8_t, 16> bytes{};
    platform::io::SecureRandom::Fill(bytes);
    // The masks keep the random low bits and force the version and variant bits: a random 0xab
    // becomes 0x4b here, and 0xff in byte 8 becomes 0xbf.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40);  // a version 4 UUID
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string id;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens go before bytes 4, 6, 8 and 10, which gives the 8-4-4-4-12 digit groups.
        if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
        id += kDigits[bytes[i] >> 4];
        id += kDigits[bytes[i] & 0x0f];
    }
    return id;
}

// A missing key and a text that does not parse both come back as JSON null, without an exception,
// so callers test is_object() before they use the value.
Json LoadJson(const BackendStore& store, const std::string& key) {
    const auto text = store.Get(key);
    if (!text) return nullptr;
    Json value = Json::parse(*text, nullptr, false);
    return value.is_discarded() ? Json(nullptr) : value;
}

void SaveJson(BackendStore& store, const std::string& key, const Json& value) { store.Put(key, DumpJson(value)); }

// Writes compact JSON. Invalid UTF-8 inside a string is replaced instead of making dump throw, so
// text taken from a client cannot make a save fail.
std::string DumpJson(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string HashHex(std::string_view text) {
    return platform::io::Hex::EncodeLower(platform::io::Sha256::Hash(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
}

// The id is lowercased before hashing, so the same UUID in upper or lower case finds the same
// session. The key holds only the hash, never the id itself.
std::string SessionKey(const std::string& sessionId) {
    std::string lower = sessionId;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "session:" + HashHex(lower);
}

// Accepts an optional minus and decimal digits only. The digit check refuses what stoll would let
// through: leading spaces, a plus sign, or the trailing letters of 12abc.
std::optional<int64_t> ParseInt64(const std::string& text) {
    // Twenty characters is the length of the smallest int64_t, -9223372036854775808. A
    // twenty-digit positive number passes here, but stoll throws out_of_range and the result is
    // nullopt.
    if (text.empty() || text.size() > 20) return std::nullopt;
    const std::size_t first = text[0] == '-' ? 1 : 0;
    if (first == text.size()) return std::nullopt;
    for (std::size_t i = first; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    }
    try {
        return std::stoll(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string AccountKey(int64_t uid) { return "account:" + std::to_string(uid); }

// All counters share one document, which is read, raised and written back through the store. A
// rollback of the surrounding transaction therefore also takes back the id. A new counter starts
// from 1000, so its first id is 1001.
int64_t NextId(BackendStore& store, const char* counter) {
    Json counters = LoadJson(store, "counters");
    if (!counters.is_object()) counters = Json::object();
    const int64_t next = counters.value(counter, int64_t{1000}) + 1;
    counters[counter] = next;
    SaveJson(store, "counters", counters);
    return next;
}

// Only builds the document; storing it is left to the caller. Items without a starting count get
// no inventory entry, which CountOf reads as 0.
Json NewAccount(int64_t uid, const BackendContent& content, int64_t nowSeconds) {
    Json inventory = Json::object();
    for (const auto& [itemId, item] : content.Items) {
        if (item.InitCount > 0) inventory[std::to_string(itemId)] = item.InitCount;
    }
    return Json{{"uid", uid},          {"playerId", "P" + std::to_string(uid)},
                {"nickname", ""},      {"status", "active"},
                {"createdAt", nowSeconds}, {"auths", Json::array()},
                {"inventory", std::move(inventory)}, {"metadata", Json::object()},
                {"playerData", Json::object()}, {"mail", Json::array()},
                {"purchases", Json::array()}};
}

int64_t CountOf(const Json& account, int32_t itemId) {
    const auto& inventory = account["inventory"];
    const auto it = inventory.find(std::to_string(itemId));
    return it == inventory.end() ? 0 : it->get<int64_t>();
}

// An absent or null member is an empty list, while a member of the wrong shape gives nullopt, so a
// caller can tell nothing to do from a malformed body. Whether the item exists and the count is in
// range is checked later, in ApplyLines.
std::optional<std::vector<ItemLine>> ReadLines(const Json& body, const char* member) {
    std::vector<ItemLine> lines;
    if (!body.is_object()) return std::nullopt;
    const auto it = body.find(member);
    if (it == body.end() || it->is_null()) return lines;
    if (!it->is_array()) return std::nullopt;
    for (const auto& line : *it) {
        if (!line.is_object() || !line.contains("itemId") || !line["itemId"].is_number_integer() || !line.contains("count") ||
            !line["count"].is_number_integer()) {
            return std::nullopt;
        }
        // Large unsigned values are replaced before the signed conversion, which could turn them
        // into some other number. An id of 3000000000 becomes -1 and passes the range check below,
        // so the lookup in ApplyLines decides on it.
        const int64_t itemId = line["itemId"].is_number_unsigned() && line["itemId"].get<uint64_t>() > kLineMax
                                   ? -1
                                   : line["itemId"].get<int64_t>();
        // An oversized count becomes 2147483648, one above the limit, so ApplyLines refuses it
        // with its own message.
        const int64_t count = line["count"].is_number_unsigned() && line["count"].get<uint64_t>() > kLineMax
                                  ? kLineMax + 1
                                  : line["count"].get<int64_t>();
        if (itemId < std::numeric_limits<int32_t>::min() || itemId > kLineMax) return std::nullopt;
        lines.push_back({static_cast<int32_t>(itemId), count});
    }
    return lines;
}

// Works in three stages: check and total the lines, compute the final counts in after, then write
// them to the account in memory. Each failure returns before the account is touched. The account
// is not saved here; AccountChanged records that it differs.
RouteResult ApplyLines(RouteEnv& env, Call& call, const std::vector<ItemLine>& rewards, const std::vector<ItemLine>& consumes,
                       DiffRules rules) {
    // Every line is checked before anything changes.
    std::map<int32_t, int64_t> gained;
    std::map<int32_t, int64_t> spent;
    auto check = [&](const std::vector<ItemLine>& lines, std::map<int32_t, int64_t>& totals, bool reward) -> std::optional<RouteResult> {
        for (const auto& line : lines) {
            const auto item = env.Content.Items.find(line.ItemId);
            if (item == env.Content.Items.end()) {
                return RouteResult::Fail(400, "ITEM_NOT_FOUND", "Unknown item " + std::to_string(line.ItemId) + ".");
            }
            if (line.Count < 1 || line.Count > kLineMax) {
                return RouteResult::Fail(400, "VALIDATION_FAILED", "A count must be 1 to 2147483647.");
            }
            if (reward && item->second.ServerOnly && !rules.AllowServerOnlyRewards) {
                return RouteResult::Fail(403, "SERVER_ONLY_ITEM", "Only the server grants item " + std::to_string(line.ItemId) + ".");
            }
            // Lines for the same item are added up, so two consumes of 3 are later compared with
            // the held count as 6, not as 3 twice.
            if (!AddChecked(totals[line.ItemId], line.Count, totals[line.ItemId])) {
                return RouteResult::Fail(400, "VALIDATION_FAILED", "The counts overflow.");
            }
        }
        return std::nullopt;
    };
    if (auto fault = check(rewards, gained, true)) return *fault;
    if (auto fault = check(consumes, spent, false)) return *fault;
    std::map<int32_t, int64_t> after;
    for (const auto& [itemId, amount] : spent) {
        // Consumes must be covered by what the account held before the rewards: with 2 held,
        // gaining 3 and spending 4 in one call is refused.
        if (amount > CountOf(call.Account, itemId)) {
            RouteResult result = RouteResult::Fail(400, "ITEM_NOT_ENOUGH", "Not enough of item " + std::to_string(itemId) + ".");
            result.NumericCode = 1305;
            return result;
        }
    }
    for (const auto* totals : {&gained, &spent}) {
        // emplace keeps the first entry, so an item that is both gained and spent starts once from
        // its held count. With 5 held, 3 gained and 4 spent, after goes 5, 8, 4.
        for (const auto& [itemId, amount] : *totals) after.emplace(itemId, CountOf(call.Account, itemId));
    }
    for (const auto& [itemId, amount] : gained) {
        if (!AddChecked(after[itemId], amount, after[itemId])) return RouteResult::Fail(400, "VALIDATION_FAILED", "The counts overflow.");
    }
    // Cannot go below zero, because the held count alone already covered the amount.
    for (const auto& [itemId, amount] : spent) after[itemId] -= amount;
    for (const auto& [itemId, count] : after) call.Account["inventory"][std::to_string(itemId)] = count;
    call.AccountChanged = true;

    const std::string playerId = call.Account["playerId"].get<std::string>();
    // NextId writes to the store, so it runs only after every check has passed and a refused diff
    // uses up no event id.
    Json event{{"id", std::to_string(NextId(env.Store, "event"))}, {"playerId", playerId}, {"rewards", Json::array()},
               {"consumes", Json::array()}, {"changes", Json::array()}, {"requestId", call.RequestId},
               {"createdAt", IsoTime(call.NowSeconds())}};
    auto write = [&](const std::vector<ItemLine>& lines, const char* member) {
        for (const auto& line : lines) {
            // changeCount is positive for consumes too; the list it stands in gives the direction.
            // afterCount is the final count of the whole diff, so repeated lines of one item show
            // the same value.
            event[member].push_back(Json{{"id", playerId + "-" + std::to_string(line.ItemId)},
                                         {"itemId", line.ItemId},
                                         {"changeCount", line.Count},
                                         {"afterCount", after[line.ItemId]}});
        }
    };
    write(rewards, "rewards");
    write(consumes, "consumes");
    return RouteResult::Ok(std::move(event), 200, true);
}

// nullopt means the session may be used. An object must carry an integer expiresAt in seconds; the
// null that LoadJson gives for an unknown key fails first and is never indexed.
std::optional<RouteResult> SessionFailure(const Json& session, int64_t nowMs) {
    // Milliseconds are cut to whole seconds and the expiry second itself counts as expired: with
    // expiresAt 1700, 1699999 ms still passes and 1700000 ms fails. Expiry is tested before
    // superseded, so a session that is both reports SESSION_INVALID.
    if (!session.is_object() || session["expiresAt"].get<int64_t>() <= nowMs / 1000) {
        return RouteResult::Fail(401, "SESSION_INVALID", "The session is unknown or expired.");
    }
    if (session.value("superseded", false)) {
        return RouteResult::Fail(401, "SESSION_SUPERSEDED", "A later login replaced the session.");
    }
    return std::nullopt;
}

std::optional<RouteResult> AccountFailure(const Json& account) {
    if (!account.is_object()) return RouteResult::Fail(401, "SESSION_INVALID", "The session's account is gone.");
    // An account without a status counts as active, and only banned and purged are refused;
    // another status passes.
    const std::string status = account.value("status", "active");
    if (status == "banned") return RouteResult::Fail(403, "USER_BANNED", "User is banned.");
    if (status == "purged") return RouteResult::Fail(401, "USER_ALREADY_PURGED", "User is already permanently deleted.");
    return std::nullopt;
}

}  // namespace cb::backend
