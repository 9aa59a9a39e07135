#pragma once
// TaskExtensions::FireAndLog: starts a task without waiting for it. A cancellation ends it
// quietly; any other failure becomes one error line that names the call site:
//   "[FireAndLog] Popup.cpp:42 (Show)\n<type>: <message>"
// The call site is filled in from std::source_location; the explicit form takes it by hand.

#include <cstdint>
#include <exception>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>

#include "platform/async/Task.h"

namespace cb::core {

class TaskExtensions {
public:
    template <class T>
    static void FireAndLog(async::Task<T> task, std::source_location location = std::source_location::current()) {
        FireAndLog(std::move(task), MemberName(location.function_name()), location.file_name(),
                   static_cast<int32_t>(location.line()));
    }

    template <class T>
    static void FireAndLog(async::Task<T> task, std::string_view member, std::string_view filePath, int32_t line) {
        std::move(task).Forget([member = std::string(member), filePath = std::string(filePath), line](std::exception_ptr failure) {
            LogFailure(failure, member, filePath, line);
        });
    }

    // The log line for a failure (nothing for a cancellation).
    static void LogFailure(const std::exception_ptr& failure, std::string_view member, std::string_view filePath, int32_t line);
    // What follows the last '/' or '\' of a path.
    static std::string_view FileNamePart(std::string_view path);
    // The bare member name of a compiler function signature ("void cb::Popup::Show()" gives
    // "Show").
    static std::string MemberName(std::string_view functionName);
};

}  // namespace cb::core
