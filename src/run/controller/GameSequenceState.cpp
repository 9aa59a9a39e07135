/*
 * Turns a step slot into its name and runs the steps' entry work as detached tasks whose
 * exceptions end in the log.
 */
#include "run/controller/GameSequenceState.h"

#include <exception>
#include <string>
#include <utility>

#include "core/routines/TaskExtensions.h"
#include "platform/base/Log.h"

namespace cb::run {

std::string_view ToString(StepSlot slot) {
    // A negative value casts to a huge index and fails the bound check as 11 does: both give an
    // empty view, 10 gives "ChapterAdvance".
    const auto index = static_cast<size_t>(slot);
    return index < StepSlotNames.size() ? StepSlotNames[index] : std::string_view{};
}

void GameSequenceState::RunEntryAsync(std::function<platform::async::Task<void>()> body, const char* name) {
    core::TaskExtensions::FireAndLog(SafeInvokeAsync(std::move(body), name), name, __FILE__, __LINE__);
}

platform::async::Task<void> GameSequenceState::SafeInvokeAsync(std::function<platform::async::Task<void>()> body, const char* name) {
    std::string what;
    bool failed = false;
    try {
        // Called inside the try, so a throw before a task exists (an empty function, say) is
        // caught too.
        auto task = body();
        co_await task;
    } catch (const std::exception& error) {
        failed = true;
        what = error.what();
    } catch (...) {
        failed = true;
        what = "unknown error";
    }
    if (failed) {
        log::Error("[GameSequenceState] '" + std::string(name) + "' 실행 중 예외 발생");
        log::Error(what);
    }
}

}  // namespace cb::run
