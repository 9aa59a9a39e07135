/*
 * Turns the failure of a task nobody awaits into one logged error text. The source-location
 * overload first reduces the compiler's signature to a bare member name, then hands over to the
 * other overload, which shortens the path and builds the text. No state is kept between calls.
 */
#include "core/routines/TaskExtensions.h"

#include "platform/async/ExceptionText.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"

namespace cb::core {

void TaskExtensions::LogFailure(const std::exception_ptr& failure, std::string_view member, std::string_view filePath,
                                int32_t line) {
    if (!failure || platform::async::IsCancellation(failure)) return;
    std::string text = "[FireAndLog] ";
    text += FileNamePart(filePath);
    text += ':';
    text += std::to_string(line);
    text += " (";
    text += member;
    text += ")\n";
    text += platform::async::DescribeException(failure);
    log::Error(text);
}

void TaskExtensions::LogFailure(const std::exception_ptr& failure, const SourceLocation& location) {
    // Tested here as well, so that a cancellation does not cost the parsing of the signature.
    if (!failure || platform::async::IsCancellation(failure)) return;
    LogFailure(failure, MemberName(location.function_name()), location.file_name(), static_cast<int32_t>(location.line()));
}

std::string_view TaskExtensions::FileNamePart(std::string_view path) {
    const auto separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string TaskExtensions::MemberName(std::string_view functionName) {
    // The parameter list is the first '(' outside template brackets.
    int depth = 0;
    // Stays npos for a bare name such as "Show"; substr then takes the whole text.
    std::size_t open = std::string_view::npos;
    for (std::size_t i = 0; i < functionName.size(); ++i) {
        const char c = functionName[i];
        // In "Run<void (int)>(int)" the first '(' is met at depth 1 and passed over.
        if (c == '<') ++depth;
        if (c == '>' && depth > 0) --depth;
        if (c == '(' && depth == 0) {
            open = i;
            break;
        }
    }
    std::string_view head = functionName.substr(0, open);
    // Drop template arguments of the member itself ("Get<int>").
    if (!head.empty() && head.back() == '>') {
        int nested = 0;
        // Walks back to the '<' that matches the last '>': "Get<List<int>>" counts 1, 2, 1, 0 and
        // leaves "Get".
        for (std::size_t i = head.size(); i-- > 0;) {
            if (head[i] == '>') ++nested;
            if (head[i] == '<' && --nested == 0) {
                head = head.substr(0, i);
                break;
            }
        }
    }
    const auto start = head.find_last_of(": *&");
    return std::string(start == std::string_view::npos ? head : head.substr(start + 1));
}

}  // namespace cb::core
