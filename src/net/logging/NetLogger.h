#pragma once
// The backend client's logger: a master switch (off at first), a filter by log type, and the
// prefix "[Net]" on every line, which goes to the process log. A dropped line costs no
// formatting: the check comes first. Never pass a secret to it.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace cb::net {

enum class LogType : int32_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class TaggedLogger;

class NetLogger {
public:
    static void SetLogEnabled(bool enabled);
    static bool LogEnabled();
    static void SetFilterLogType(LogType type);
    static LogType FilterLogType();

    // Off: nothing. Exception: always (when on). Otherwise when the filter is not Exception and
    // is at least as verbose as the type.
    static bool IsLogTypeAllowed(LogType type);

    static void Log(LogType type, std::string_view message);
    static void Log(LogType type, std::string_view tag, std::string_view message);
    static void Log(std::string_view message) { Log(LogType::Log, message); }
    static void LogTagged(std::string_view tag, std::string_view message) { Log(LogType::Log, tag, message); }
    static void LogWarning(std::string_view tag, std::string_view message) { Log(LogType::Warning, tag, message); }
    static void LogError(std::string_view tag, std::string_view message) { Log(LogType::Error, tag, message); }
    // Checks only the switch; the failure's own text, without prefix.
    static void LogException(const std::exception_ptr& failure);

    // "Null" for none; a number in invariant form.
    static std::string GetString(std::optional<std::string_view> message);
    static std::string GetString(double value);
    static std::string GetString(int64_t value);

    static TaggedLogger WithTag(std::string_view tag);
    template <class T>
    static TaggedLogger For();
};

class TaggedLogger {
public:
    explicit TaggedLogger(std::string_view tag) : tag_(tag) {}
    const std::string& Tag() const noexcept { return tag_; }
    void Log(std::string_view message) const { NetLogger::Log(LogType::Log, tag_, message); }
    void LogWarning(std::string_view message) const { NetLogger::LogWarning(tag_, message); }
    void LogError(std::string_view message) const { NetLogger::LogError(tag_, message); }
    void LogException(const std::exception_ptr& failure) const;

private:
    std::string tag_;
};

inline TaggedLogger NetLogger::WithTag(std::string_view tag) { return TaggedLogger(tag); }
template <class T>
TaggedLogger NetLogger::For() {
    return TaggedLogger(T::LogTag);
}

// The failure's own message ("unknown failure" for one that is no std::exception, "Null" for
// none).
std::string FailureMessage(const std::exception_ptr& failure);

// The text with the string values of the JSON members "sessionId" and "authId" replaced by
// "***" (the members themselves stay, so a dump still shows their presence).
std::string MaskSecrets(std::string_view text);

}  // namespace cb::net
