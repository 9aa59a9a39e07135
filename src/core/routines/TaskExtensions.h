#pragma once
// TaskExtensions::FireAndLog: starts a task without waiting for it. A cancellation ends it
// quietly; any other failure becomes one error line that names the call site:
//   "[FireAndLog] Popup.cpp:42 (Show)\n<type>: <message>"
// The call site is filled in from std::source_location; the explicit form takes it by hand.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#if __has_include(<source_location>)
#include <source_location>
#endif

#include "platform/async/Task.h"

namespace cb::core {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
// Compilers whose standard library lacks std::source_location (clang 14 with libstdc++ 12)
// still have the builtins it is made of.
struct SourceLocation {
    static constexpr SourceLocation current(const char* file = __builtin_FILE(), const char* function = __builtin_FUNCTION(),
                                            unsigned line = __builtin_LINE()) noexcept {
        SourceLocation location;
        location.file_ = file;
        location.function_ = function;
        location.line_ = line;
        return location;
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr const char* function_name() const noexcept { return function_; }
    constexpr unsigned line() const noexcept { return line_; }

private:
    const char* file_ = "";
    const char* function_ = "";
    unsigned line_ = 0;
};
#endif

class TaskExtensions {
public:
    // The call site is kept as the source location itself (one pointer: it fits in the failure
    // handler without a heap block); the member name is parsed from its signature only when a
    // failure is logged. A task already through without a failure gets no handler, as below.
    template <class T>
    static void FireAndLog(platform::async::Task<T> task, SourceLocation location = SourceLocation::current()) {
        if (task.IsCompletedSuccessfully()) return;  // nothing to report: it is simply let go
        std::move(task).Forget([location](std::exception_ptr failure) { LogFailure(failure, location); });
    }

    // member and filePath must be text that outlives the task (string literals, __FILE__): they
    // are kept as pointers and read only when a failure is logged.
    // A task already through without a failure (most reactions end at once) has nothing to
    // report: no handler is made for it.
    template <class T>
    static void FireAndLog(platform::async::Task<T> task, const char* member, const char* filePath, int32_t line) {
        if (task.IsCompletedSuccessfully()) return std::move(task).Forget();
        std::move(task).Forget([member, filePath, line](std::exception_ptr failure) { LogFailure(failure, member, filePath, line); });
    }

    // A member name made while running (a step's name) is kept as a copy of its own.
    template <class T>
    static void FireAndLog(platform::async::Task<T> task, std::string member, const char* filePath, int32_t line) {
        if (task.IsCompletedSuccessfully()) return std::move(task).Forget();
        std::move(task).Forget(
            [member = std::move(member), filePath, line](std::exception_ptr failure) { LogFailure(failure, member, filePath, line); });
    }

    // The log line for a failure (nothing for a cancellation).
    static void LogFailure(const std::exception_ptr& failure, std::string_view member, std::string_view filePath, int32_t line);
    static void LogFailure(const std::exception_ptr& failure, const SourceLocation& location);
    // What follows the last '/' or '\' of a path.
    static std::string_view FileNamePart(std::string_view path);
    // The bare member name of a compiler function signature ("void cb::Popup::Show()" gives
    // "Show").
    static std::string MemberName(std::string_view functionName);
};

}  // namespace cb::core
