/*
 * Awaits the lobby's entry steps in list order, so a step starts only after the one before it has
 * ended, and sorts what each one throws into cancellation, which leaves the loop, and failure,
 * which is logged.
 */
#include "lobby/robby/RobbyEntryFlow.h"

#include <exception>
#include <string>

#include <fmt/format.h>

#include "platform/async/ExceptionText.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"

namespace cb::lobby {

platform::async::Task<void> RobbyEntryFlow::RunAsync(std::span<IRobbyEntryStep* const> steps, platform::async::CancellationToken token) {
    for (IRobbyEntryStep* step : steps) {
        // Checked before each step, so a step that ignores its token still cannot lead on to the
        // next one after a cancellation.
        token.ThrowIfCancellationRequested();
        if (!step) continue;
        std::exception_ptr failure;
        try {
            co_await step->RunAsync(token);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) continue;
        if (platform::async::IsCancellation(failure)) std::rethrow_exception(failure);
        log::Error(fmt::format("[RobbyEntryFlow] {} 실패 — 다음 스텝 계속 진행\n{}", step->Name(), platform::async::DescribeException(failure)));
    }
}

platform::async::Task<void> TutorialStartStep::RunAsync(platform::async::CancellationToken token) {
    // With an empty function the step ends at once and counts as done.
    if (startTutorials_) co_await startTutorials_(std::move(token));
}

}  // namespace cb::lobby
