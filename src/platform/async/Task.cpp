#include "platform/async/Task.h"

#include "platform/async/ExceptionText.h"
#include "platform/base/Log.h"

namespace cb::async {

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
        try {
            log::Error("[Task] A failure handler failed: " + DescribeException(std::current_exception()));
        } catch (...) {
        }
    }
}

}  // namespace detail
}  // namespace cb::async
