#include "platform/async/CancellationToken.h"

#include <exception>
#include <string>

#include "platform/async/ExceptionText.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"

namespace cb::async {

void detail::CancellationState::Cancel() {
    if (Canceled) return;
    Canceled = true;
    // Take one callback at a time: a callback may withdraw or add registrations while we run.
    while (!Callbacks.empty()) {
        auto first = Callbacks.begin();
        std::function<void()> callback = std::move(first->second);
        Callbacks.erase(first);
        try {
            callback();
        } catch (...) {
            log::Error("[CancellationTokenSource] A cancellation callback failed: " +
                       DescribeException(std::current_exception()));
        }
    }
}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
    if (this != &other) {
        Dispose();
        state_ = std::move(other.state_);
        id_ = other.id_;
        other.state_.reset();
        other.id_ = 0;
    }
    return *this;
}

bool CancellationRegistration::Dispose() noexcept {
    auto state = state_.lock();
    state_.reset();
    const uint64_t id = id_;
    id_ = 0;
    if (!state || id == 0) return false;
    return state->Callbacks.erase(id) > 0;
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledException(*this);
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!state_ || !callback) return {};
    if (state_->Canceled) {
        callback();
        return {};
    }
    const uint64_t id = state_->NextId++;
    state_->Callbacks.emplace(id, std::move(callback));
    return CancellationRegistration(state_, id);
}

}  // namespace cb::async
