/*
 * Filters log lines by one shared threshold, adds the prefix and tag, and passes them to the
 * process log. The public methods differ only in the level they hand to Write, and SetLevel takes
 * effect from the next line on.
 */
#include "platform/assets/StowlyLog.h"

#include <string>

#include "platform/base/Log.h"

namespace cb::platform::assets {

namespace {

// Read in both directions by the two lookups below, so a new level needs an entry here.
constexpr std::pair<LogLevel, std::string_view> LevelNames[] = {
    {LogLevel::Verbose, "Verbose"}, {LogLevel::Info, "Info"}, {LogLevel::Warning, "Warning"},
    {LogLevel::Error, "Error"},     {LogLevel::Off, "Off"},
};

// The threshold is the log's own setting (one per process, like the process log it writes to).
LogLevel& Threshold() {
    // Created on first use, so a call made during static initialization still finds it set.
    static LogLevel level = LogLevel::Info;
    return level;
}

void Write(LogLevel at, std::string_view tag, std::string_view message) {
    // Relies on the enum's ascending order: at Warning (2), Info (1) is dropped and Error (3)
    // passes.
    if (Threshold() == LogLevel::Off || at < Threshold()) return;
    std::string line = std::string(StowlyLog::Prefix) + "[" + std::string(tag) + "] " + std::string(message);
    if (at == LogLevel::Error) log::Error(line);
    else if (at == LogLevel::Warning) log::Warning(line);
    else log::Info(line);
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    for (const auto& [l, name] : LevelNames)
        if (l == level) return name;
    return "";
}

std::optional<LogLevel> LogLevelFromName(std::string_view name) {
    // The match is exact, including case: "Info" is found, "info" gives none.
    for (const auto& [l, n] : LevelNames)
        if (n == name) return l;
    return std::nullopt;
}

LogLevel StowlyLog::Level() { return Threshold(); }
void StowlyLog::SetLevel(LogLevel level) { Threshold() = level; }
void StowlyLog::Verbose(std::string_view tag, std::string_view message) { Write(LogLevel::Verbose, tag, message); }
void StowlyLog::Info(std::string_view tag, std::string_view message) { Write(LogLevel::Info, tag, message); }
void StowlyLog::Warning(std::string_view tag, std::string_view message) { Write(LogLevel::Warning, tag, message); }
void StowlyLog::Error(std::string_view tag, std::string_view message) { Write(LogLevel::Error, tag, message); }

}  // namespace cb::platform::assets
