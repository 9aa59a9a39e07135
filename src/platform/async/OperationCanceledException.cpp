#include "platform/async/OperationCanceledException.h"

#include <typeinfo>

namespace cb::platform::async {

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
#if defined(__GLIBCXX__)
    // A cancellation passes through every awaiting frame and is asked about at each: the exact
    // type is read off the failure without throwing it; anything else (a derived type, another
    // failure) is still matched by a rethrow below.
    if (const std::type_info* type = failure.__cxa_exception_type(); type && *type == typeid(OperationCanceledException))
        return true;
#endif
    try {
        std::rethrow_exception(failure);
    } catch (const OperationCanceledException&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace cb::platform::async
