#pragma once
// The backend's ISO 8601 texts as instants: a text without an offset is UTC, one with an offset
// is converted; an empty or unreadable text gives none.

#include <chrono>
#include <optional>
#include <string>

namespace cb::services {

std::optional<std::chrono::system_clock::time_point> ParseServerTime(const std::optional<std::string>& text);

}  // namespace cb::services
