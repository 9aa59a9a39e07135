/*
 * Converts a session to and from JSON, checking each member before it is accepted. FromJson parses
 * without exceptions and reads the members through small helpers that return false and fill a
 * shared error text, so bad input comes back as a failed Result. ToJson writes the same five
 * members under the same names, so its output can be read back.
 */
#include "net/session/SessionInfo.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace cb::net {

std::chrono::system_clock::time_point SessionInfo::ExpiresAtUtc() const {
    return std::chrono::system_clock::time_point(std::chrono::seconds(expiresAt_));
}

namespace {

// A missing member and an explicit null count as the same error. The returned pointer refers into
// root and is valid only while root lives unchanged.
const nlohmann::json* RequiredMember(const nlohmann::json& root, const char* name, std::string& error) {
    const auto found = root.find(name);
    if (found == root.end() || found->is_null()) {
        error = std::string("Required property '") + name + "' not found or null.";
        return nullptr;
    }
    return &*found;
}

// An empty string passes, since only presence and type are checked.
bool ReadText(const nlohmann::json& root, const char* name, std::string& out, std::string& error) {
    const nlohmann::json* value = RequiredMember(root, name, error);
    if (!value) return false;
    if (!value->is_string()) {
        error = std::string("Property '") + name + "' is not a string.";
        return false;
    }
    out = value->get<std::string>();
    return true;
}

// Accepts only JSON integers within min and max, both inclusive; 5.0 is stored as a float and is
// refused as not an integer. max must not be negative, because it is cast to unsigned below.
bool ReadInteger(const nlohmann::json& root, const char* name, int64_t min, int64_t max, int64_t& out,
                 std::string& error) {
    const nlohmann::json* value = RequiredMember(root, name, error);
    if (!value) return false;
    if (value->is_number_integer()) {
        const auto number = value->get<int64_t>();
        // Values above the int64 range wrap in the signed read: 9223372036854775808 would become
        // the lowest int64 and pass the range check below. Comparing as unsigned first catches it.
        if (value->is_number_unsigned() && value->get<uint64_t>() > static_cast<uint64_t>(max)) {
            error = std::string("Property '") + name + "' is out of range.";
            return false;
        }
        if (number < min || number > max) {
            error = std::string("Property '") + name + "' is out of range.";
            return false;
        }
        out = number;
        return true;
    }
    error = std::string("Property '") + name + "' is not an integer.";
    return false;
}

}  // namespace

Result<SessionInfo> SessionInfo::FromJson(std::string_view json) {
    nlohmann::json root = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    // With exceptions turned off, a syntax error shows up as a discarded value, so this test must
    // come before root is used.
    if (root.is_discarded()) return Result<SessionInfo>::Failure("The session is not valid JSON.");
    if (!root.is_object()) return Result<SessionInfo>::Failure("The session is not a JSON object.");
    SessionInfo session;
    std::string error;
    int64_t uid = 0;
    int64_t serverId = 0;
    int64_t expiresAt = 0;
    constexpr int64_t min64 = std::numeric_limits<int64_t>::min();
    constexpr int64_t max64 = std::numeric_limits<int64_t>::max();
    // The chain stops at the first failure, so error names the first bad member in this order.
    // Members with other names are ignored.
    if (!ReadText(root, "sessionId", session.sessionId_, error) ||
        !ReadInteger(root, "uid", min64, max64, uid, error) || !ReadText(root, "playerId", session.playerId_, error) ||
        !ReadInteger(root, "serverId", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                     serverId, error) ||
        !ReadInteger(root, "expiresAt", min64, max64, expiresAt, error)) {
        return Result<SessionInfo>::Failure(error);
    }
    session.uid_ = uid;
    // The cast loses nothing, because ReadInteger has already limited the value to the int32
    // range.
    session.serverId_ = static_cast<int32_t>(serverId);
    session.expiresAt_ = expiresAt;
    return Result<SessionInfo>::Success(std::move(session));
}

std::string SessionInfo::ToJson() const {
    // The ordered type keeps the members in insertion order; the plain json type would sort them
    // by name.
    nlohmann::ordered_json root;
    root["sessionId"] = sessionId_;
    root["uid"] = uid_;
    root["playerId"] = playerId_;
    root["serverId"] = serverId_;
    root["expiresAt"] = expiresAt_;
    // An indent of -1 gives compact output on one line. With replace, invalid UTF-8 in a string
    // becomes U+FFFD, where the default handler would throw.
    return root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace cb::net
