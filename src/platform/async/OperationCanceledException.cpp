#include "platform/async/OperationCanceledException.h"

#include <typeinfo>

namespace cb::platform::async {

namespace {
constexpr const char* kDefaultMessage = "The operation was canceled.";

// Nearly every cancellation says the same: its text is made once and shared by each failure
// (a copied runtime_error shares the text it holds instead of building its own).
const std::runtime_error& DefaultText() {
    static const std::runtime_error text(kDefaultMessage);
    return text;
}
}  // namespace

OperationCanceledException::OperationCanceledException() : std::runtime_error(DefaultText()) {}

OperationCanceledException::OperationCanceledException(CancellationToken token)
    : std::runtime_error(DefaultText()), token_(std::move(token)) {}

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
