#include "platform/async/CancellationToken.h"

#include <exception>
#include <string>

#include "platform/async/ExceptionText.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"

namespace cb::platform::async {

detail::CancellationState::~CancellationState() {
    // Registrations that outlive their token's state hold nothing any more.
    while (First) {
        CancellationRegistration* registration = First;
        registration->Unlink();
        registration->callback_ = nullptr;
    }
}

void detail::CancellationState::Cancel() {
    if (Canceled) return;
    Canceled = true;
    // Take one callback at a time: a callback may withdraw registrations while we run (none is
    // added: a registration on a cancelled token runs at once).
    while (First) {
        CancellationRegistration* registration = First;
        registration->Unlink();
        CancellationCallback callback = std::move(registration->callback_);
        try {
            callback();
        } catch (...) {
            log::Error("[CancellationTokenSource] A cancellation callback failed: " +
                       DescribeException(std::current_exception()));
        }
    }
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledException(*this);
}

CancellationRegistration CancellationToken::Register(CancellationCallback callback) const {
    // One registration returned from every path, made in the caller's place.
    CancellationRegistration registration;
    if (!state_ || !callback) return registration;
    if (state_->Canceled) {
        callback();
        return registration;
    }
    registration.callback_ = std::move(callback);
    registration.Link(*state_);
    return registration;
}

}  // namespace cb::platform::async
