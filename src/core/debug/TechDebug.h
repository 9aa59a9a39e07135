#pragma once
// The log gate of library code: logging that costs nothing in release builds.
//
// Library code logs through the TECH_* macros below, never by calling TechDebug directly. In a
// translation unit compiled with the definition TECH_DEBUG they forward to TechDebug at the named
// level; without it every call disappears at build time, arguments included (they are neither
// evaluated nor reported as unused). There are no levels, filters or switches at run time.
//
//   TECH_LOG("[RoutineHost] pump stopped");
//   TECH_LOG_WARNING_FORMAT("[RoutineHost] {0} callbacks pending", count);
//
// Game code does not use this gate; it logs through platform/base/Log.h directly.

#include <exception>
#include <initializer_list>
#include <span>
#include <string_view>

#include "core/common/FormatArg.h"
#include "platform/base/Log.h"

namespace cb::core {

class TechDebug {
public:
    // Whether this is a development build (built without NDEBUG). Not gated.
    static bool IsDebugBuild();

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    // The failure's message at error level.
    static void LogException(const std::exception& failure);

    // Invariant composite formatting ("{0}") as CommonHelper::Format_H does it.
    template <class... A>
    static void LogFormat(std::string_view format, const A&... args) {
        Write(cb::log::Level::Info, format, {FormatArg(args)...});
    }
    // The form that names the level ("log type") itself.
    template <class... A>
    static void LogFormat(cb::log::Level level, std::string_view format, const A&... args) {
        Write(level, format, {FormatArg(args)...});
    }
    template <class... A>
    static void LogWarningFormat(std::string_view format, const A&... args) {
        Write(cb::log::Level::Warning, format, {FormatArg(args)...});
    }
    template <class... A>
    static void LogErrorFormat(std::string_view format, const A&... args) {
        Write(cb::log::Level::Error, format, {FormatArg(args)...});
    }

private:
    static void Write(cb::log::Level level, std::string_view format, std::initializer_list<FormatArg> args);
};

namespace detail {
// Never defined: only named inside sizeof, so that gated-out arguments still count as used.
template <class... A>
int TechDebugDiscard(const A&...);
}  // namespace detail

}  // namespace cb::core

#if defined(TECH_DEBUG)
#define TECH_LOG(...) ::cb::core::TechDebug::Log(__VA_ARGS__)
#define TECH_LOG_FORMAT(...) ::cb::core::TechDebug::LogFormat(__VA_ARGS__)
#define TECH_LOG_WARNING(...) ::cb::core::TechDebug::LogWarning(__VA_ARGS__)
#define TECH_LOG_WARNING_FORMAT(...) ::cb::core::TechDebug::LogWarningFormat(__VA_ARGS__)
#define TECH_LOG_ERROR(...) ::cb::core::TechDebug::LogError(__VA_ARGS__)
#define TECH_LOG_ERROR_FORMAT(...) ::cb::core::TechDebug::LogErrorFormat(__VA_ARGS__)
#define TECH_LOG_EXCEPTION(...) ::cb::core::TechDebug::LogException(__VA_ARGS__)
#else
#define CB_TECH_DEBUG_DISCARD(...) static_cast<void>(sizeof(::cb::core::detail::TechDebugDiscard(__VA_ARGS__)))
#define TECH_LOG(...) CB_TECH_DEBUG_DISCARD(__VA_ARGS__)
#define TECH_LOG_FORMAT(...) CB_TECH_DEBUG_DISCARD(__VA_ARGS__)
#define TECH_LOG_WARNING(...) CB_TECH_DEBUG_DISCARD(__VA_ARGS__)
#define TECH_LOG_WARNING_FORMAT(...) CB_TECH_DEBUG_DISCARD(__VA_ARGS__)
#define TECH_LOG_ERROR(...) CB_TECH_DEBUG_DISCARD(__VA_ARGS__)
#define TECH_LOG_ERROR_FORMAT(...) CB_TECH_DEBUG_DISCARD(__VA_ARGS__)
#define TECH_LOG_EXCEPTION(...) CB_TECH_DEBUG_DISCARD(__VA_ARGS__)
#endif
