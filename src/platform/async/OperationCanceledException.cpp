#include "platform/async/OperationCanceledException.h"

namespace cb::async {

namespace {
constexpr const char* kDefaultMessage = "The operation was canceled.";
}

OperationCanceledException::OperationCanceledException() : std::runtime_error(kDefaultMessage) {}

OperationCanceledException::OperationCanceledException(CancellationToken token)
    : std::runtime_error(kDefaultMessage), token_(std::move(token)) {}

OperationCanceledException::OperationCanceledException(const std::string& message, CancellationToken token)
    : std::runtime_error(message), token_(std::move(token)) {}

bool IsCancellation(const std::exception_ptr& failure) noexcept {
    if (!failure) return false;
    try {
        std::rethrow_exception(failure);
    } catch (const OperationCanceledException&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace cb::async
