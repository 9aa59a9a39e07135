/*
 * Maps task states to names and back, and settles failures that no awaiter takes. A detached
 * task's failure goes to its handler, or without one to the log, which skips cancellations. A
 * cancellation passed up a chain of awaiting tasks runs in a loop that frees one frame per turn
 * and returns the coroutine to resume.
 */
#include "platform/async/Task.h"

#include "platform/async/ExceptionText.h"
#include "platform/base/Log.h"

namespace cb::platform::async {

namespace {
constexpr std::pair<TaskStatus, std::string_view> kStatusNames[] = {
    {TaskStatus::Pending, "Pending"},
    {TaskStatus::Succeeded, "Succeeded"},
    {TaskStatus::Faulted, "Faulted"},
    {TaskStatus::Canceled, "Canceled"},
};
}  // namespace

std::string_view TaskStatusName(TaskStatus status) {
    for (const auto& [value, name] : kStatusNames) {
        if (value == status) return name;
    }
    // A value outside the enum, such as 7, reads as Pending.
    return "Pending";
}

std::optional<TaskStatus> TaskStatusFromName(std::string_view name) {
    for (const auto& [value, text] : kStatusNames) {
        if (text == name) return value;
    }
    return std::nullopt;
}

namespace detail {

void ReportUnobserved(const std::exception_ptr& failure) noexcept {
    if (!failure || IsCancellation(failure)) return;
    try {
        log::Error("[Task] Unobserved failure: " + DescribeException(failure));
    } catch (...) {
    }
}

void FinishDetached(const std::exception_ptr& failure, const FailureHandler& handler) noexcept {
    if (!failure) return;
    if (!handler) {
        ReportUnobserved(failure);
        return;
    }
    try {
        handler(failure);
    } catch (...) {
        // Describing or logging can throw too, and an exception leaving this noexcept function
        // would terminate the program.
        try {
            log::Error("[Task] A failure handler failed: " + DescribeException(std::current_exception()));
        } catch (...) {
        }
    }
}

std::coroutine_handle<> EndPassedCancellation(std::coroutine_handle<> frame, PromiseBase* promise,
                                              std::exception_ptr failure) noexcept {
    for (;;) {
        // Copied out first because the promise dies with the frame below. The owning Task adopts
        // the end before that, clearing its handle so it cannot destroy the frame again.
        const std::coroutine_handle<> next = promise->Continuation;
        PromiseBase* const passing = promise->PassingAwaiter;
        const bool detached = promise->Detached;
        FailureHandler handler = detached ? std::move(promise->OnFailure) : FailureHandler{};
        // An awaiter that passes it on takes the end over as its await_resume would have.
        if (promise->Owner) promise->AdoptCanceled(promise->Owner, failure, promise->Observed || passing);
        // The locals go under the task's own context, as they would while it unwinds.
        ExecutionContext& current = CurrentContext();
        ExecutionContext resumer = std::move(current);
        current = std::move(promise->Context);
        frame.destroy();
        CurrentContext() = std::move(resumer);
        if (detached) {
            FinishDetached(failure, handler);
            return std::noop_coroutine();
        }
        if (!passing) return next ? next : std::noop_coroutine();
        // If A passes on B and B passes on C, a cancelled C frees B, then A, and whoever awaits A
        // resumes.
        frame = next;
        promise = passing;
    }
}

}  // namespace detail
}  // namespace cb::platform::async
