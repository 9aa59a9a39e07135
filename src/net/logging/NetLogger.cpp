/*
 * Decides whether a log line may pass and writes it to the process log, with the switch and the
 * filter held in one process-wide state. Both Log overloads ask the same check before they build
 * the line, and tagged loggers forward to them. Exceptions are turned into text by one shared
 * helper, and a separate function masks session values in JSON text before it is dumped.
 */
#include "net/logging/NetLogger.h"

#include <array>
#include <cstdio>

#include "platform/base/Log.h"

namespace cb::net {

namespace {

struct State {
    bool Enabled = false;
    LogType Filter = LogType::Log;
};

// Created on first use, so a call made during static initialisation elsewhere finds it ready.
State& Current() {
    static State state;
    return state;
}

log::Level LevelOf(LogType type) {
    switch (type) {
        case LogType::Warning: return log::Level::Warning;
        case LogType::Log: return log::Level::Info;
        default: return log::Level::Error;
    }
}

}  // namespace

void NetLogger::SetLogEnabled(bool enabled) { Current().Enabled = enabled; }
bool NetLogger::LogEnabled() { return Current().Enabled; }
void NetLogger::SetFilterLogType(LogType type) { Current().Filter = type; }
LogType NetLogger::FilterLogType() { return Current().Filter; }

bool NetLogger::IsLogTypeAllowed(LogType type) {
    const State& state = Current();
    if (!state.Enabled) return false;
    if (type == LogType::Exception) return true;
    // A higher number is more verbose: the filter Warning (2) passes Error (0), Assert (1) and
    // Warning but drops Log (3). Exception (4) would let everything through by number, so it is
    // excluded and as a filter leaves only exceptions.
    return state.Filter != LogType::Exception && static_cast<int32_t>(state.Filter) >= static_cast<int32_t>(type);
}

void NetLogger::Log(LogType type, std::string_view message) {
    if (!IsLogTypeAllowed(type)) return;
    std::string line = "[Net]";
    line += message;
    log::Write(LevelOf(type), line);
}

void NetLogger::Log(LogType type, std::string_view tag, std::string_view message) {
    if (!IsLogTypeAllowed(type)) return;
    std::string line = "[Net]";
    line += tag;
    line += ": ";
    line += message;
    log::Write(LevelOf(type), line);
}

void NetLogger::LogException(const std::exception_ptr& failure) {
    if (!Current().Enabled) return;
    log::Write(log::Level::Error, FailureMessage(failure));
}

std::string NetLogger::GetString(std::optional<std::string_view> message) {
    return message ? std::string(*message) : std::string("Null");
}

std::string NetLogger::GetString(double value) {
    std::array<char, 32> buffer{};
    // Seventeen significant digits read back as the same double, so 0.1 becomes
    // 0.10000000000000001. The longest result has 24 characters and fits.
    std::snprintf(buffer.data(), buffer.size(), "%.17g", value);
    return buffer.data();
}

std::string NetLogger::GetString(int64_t value) { return std::to_string(value); }

// Logs as an Error and so obeys the filter, unlike the static form: with the filter at Exception
// this line is dropped.
void TaggedLogger::LogException(const std::exception_ptr& failure) const {
    NetLogger::LogError(tag_, FailureMessage(failure));
}

std::string FailureMessage(const std::exception_ptr& failure) {
    if (!failure) return "Null";
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown failure";
    }
}

// Scans the text without parsing it, so broken JSON is accepted too: {"authId" : "a\"b","x":1}
// becomes {"authId" : "***","x":1}, with the spacing kept.
std::string MaskSecrets(std::string_view text) {
    static constexpr std::array<std::string_view, 2> Keys{"\"sessionId\"", "\"authId\""};
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        bool masked = false;
        for (const auto key : Keys) {
            if (text.compare(i, key.size(), key) != 0) continue;
            std::size_t j = i + key.size();
            while (j < text.size() && (text[j] == ' ' || text[j] == '\t' || text[j] == '\r' || text[j] == '\n')) ++j;
            if (j >= text.size() || text[j] != ':') continue;
            ++j;
            while (j < text.size() && (text[j] == ' ' || text[j] == '\t' || text[j] == '\r' || text[j] == '\n')) ++j;
            if (j >= text.size() || text[j] != '"') continue;
            // Skip the string value, escapes included; an unterminated one is masked to the end.
            std::size_t k = j + 1;
            while (k < text.size() && text[k] != '"') k += text[k] == '\\' ? 2 : 1;
            out.append(text.substr(i, j - i));
            out += "\"***\"";
            // After a backslash at the very end k is one past the size, hence the comparison
            // before continuing.
            i = k < text.size() ? k + 1 : text.size();
            masked = true;
            break;
        }
        if (!masked) out += text[i++];
    }
    return out;
}

}  // namespace cb::net
