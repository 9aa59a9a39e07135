#include "domain/graph/enemy/ActionNode.h"

#include "core/common/CommonHelper.h"
#include "core/pool/IconAtlas.h"
#include "platform/async/ExceptionText.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"

namespace cb::domain {

core::IconSpritePtr ActionNode::GetIcon(IBattleContext* context) const {
    const std::string icon = IconName();
    if (!context || icon.empty()) return nullptr;
    return core::IconAtlas::Get(AtlasName(), icon);
}

platform::async::Task<void> ActionNode::AwaitReported(platform::async::Task<void> task, std::string_view format) {
    std::exception_ptr failure;
    try {
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && !platform::async::IsCancellation(failure))
        log::Error(core::CommonHelper::Format_H(format, platform::async::DescribeException(failure)));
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
