#pragma once
// The asset facade's log front: "[Stowly][" + tag + "] " + message, written at or above its level
// (Verbose and Info lines as information, Warning and Error lines as such; Off writes nothing).

#include <cstdint>
#include <optional>
#include <string_view>

namespace cb::platform::assets {

enum class LogLevel : int32_t { Verbose = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

std::string_view LogLevelName(LogLevel level);
std::optional<LogLevel> LogLevelFromName(std::string_view name);

class StowlyLog {
public:
    static constexpr std::string_view Prefix = "[Stowly]";
    static LogLevel Level();
    static void SetLevel(LogLevel level);
    static void Verbose(std::string_view tag, std::string_view message);
    static void Info(std::string_view tag, std::string_view message);
    static void Warning(std::string_view tag, std::string_view message);
    static void Error(std::string_view tag, std::string_view message);
};

}  // namespace cb::platform::assets
