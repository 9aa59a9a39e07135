#include "domain/graph/enemy/ActionNode.h"

#include "core/common/CommonHelper.h"
#include "core/pool/IconAtlas.h"
#include "platform/async/ExceptionText.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"

namespace cb::domain {

core::IconSpritePtr ActionNode::GetIcon(IBattleContext* context) const {
    const std::string_view icon = IconName();
    if (!context || icon.empty()) return nullptr;
    return core::IconAtlas::Get(AtlasName(), icon);
}

namespace {

// Logs a failure that is not a cancellation with the format ({0} the failure).
void Report(const std::exception_ptr& failure, std::string_view format) {
    if (failure && !platform::async::IsCancellation(failure))
        log::Error(core::CommonHelper::Format_H(format, platform::async::DescribeException(failure)));
}

platform::async::Task<void> AwaitReportedAsync(platform::async::Task<void> task, std::string_view format) {
    std::exception_ptr failure;
    try {
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    Report(failure, format);
}

}  // namespace

platform::async::Task<void> ActionNode::AwaitReported(platform::async::Task<void> task, std::string_view format) {
    // Most effects are over as they are handed here (every hit landed at once): such a task is
    // read where it stands, without a frame to await it. A throw of the report ends the returned
    // task, as it would end a coroutine's.
    if (!task.IsCompleted()) return AwaitReportedAsync(std::move(task), format);
    try {
        if (!task.IsCompletedSuccessfully()) Report(task.Exception(), format);
        return platform::async::Task<void>::CompletedTask();
    } catch (...) {
        return platform::async::Task<void>::FromException(std::current_exception());
    }
}

platform::async::Task<void> ActionNode::AwaitQuietly(platform::async::Task<void> task) {
    std::exception_ptr failure;
    try {
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && !platform::async::IsCancellation(failure)) std::rethrow_exception(failure);
}

}  // namespace cb::domain
