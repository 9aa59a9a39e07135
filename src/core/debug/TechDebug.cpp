/*
 * Passes library log messages on to cb::log, with the level fixed by the method or, in Write,
 * given by the caller.
 */
#include "core/debug/TechDebug.h"

#include <string>

#include "core/common/CommonHelper.h"

namespace cb::core {

bool TechDebug::IsDebugBuild() {
#if defined(NDEBUG)
    return false;
#else
    return true;
#endif
}

void TechDebug::Log(std::string_view message) { cb::log::Info(message); }
void TechDebug::LogWarning(std::string_view message) { cb::log::Warning(message); }
void TechDebug::LogError(std::string_view message) { cb::log::Error(message); }
void TechDebug::LogException(const std::exception& failure) { cb::log::Error(failure.what()); }

void TechDebug::Write(cb::log::Level level, std::string_view format, std::initializer_list<FormatArg> args) {
    // The span borrows the caller's temporary argument array, valid only during this call.
    cb::log::Write(level, CommonHelper::Format_H(format, std::span<const FormatArg>(args.begin(), args.size())));
}

}  // namespace cb::core
