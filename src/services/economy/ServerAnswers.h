#pragma once
// What the economy services read the same way from the server's answers: its ISO 8601 times
// and the error code of a failed gated call.

#include <chrono>
#include <optional>
#include <string>

#include "session/gate/NetCallResult.h"

namespace cb::services {

// A text without an offset is UTC, one with an offset is converted; an empty or unreadable text
// gives none.
std::optional<std::chrono::system_clock::time_point> ParseServerTime(const std::optional<std::string>& text);

// The server's error type, or the outcome's name ("DefinitiveReject", "Unknown") without one.
std::string ErrorCodeOf(const session::NetCallResult& result);

}  // namespace cb::services
