#include "platform/async/CancellationToken.h"

#include <exception>
#include <string>

#include "platform/async/ExceptionText.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/async/SpareNodes.h"
#include "platform/base/Log.h"

namespace cb::platform::async {

namespace {
using SpareCallbackNodes = detail::SpareNodes<decltype(detail::CancellationState::Callbacks)>;
}  // namespace

void detail::CancellationState::Cancel() {
    if (Canceled) return;
    Canceled = true;
    // Take one callback at a time: a callback may withdraw or add registrations while we run.
    while (!Callbacks.empty()) {
        auto node = Callbacks.extract(Callbacks.begin());
        CancellationCallback callback = std::move(node.mapped());
        node.mapped() = nullptr;
        SpareCallbackNodes::Keep(std::move(node));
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
    // Most registrations are empty (made on the none token, already withdrawn or moved from);
    // a registration with a callback always has an id, so id 0 holds nothing to withdraw.
    if (id_ == 0) {
        state_.reset();
        return false;
    }
    auto state = state_.lock();
    state_.reset();
    const uint64_t id = id_;
    id_ = 0;
    if (!state) return false;
    auto node = state->Callbacks.extract(id);
    if (node.empty()) return false;
    node.mapped() = nullptr;  // the callback ends here, as an erase would end it
    SpareCallbackNodes::Keep(std::move(node));
    return true;
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledException(*this);
}

CancellationRegistration CancellationToken::Register(CancellationCallback callback) const {
    if (!state_ || !callback) return {};
    if (state_->Canceled) {
        callback();
        return {};
    }
    const uint64_t id = state_->NextId++;
    if (auto spare = SpareCallbackNodes::Take()) {
        spare.key() = id;
        spare.mapped() = std::move(callback);
        state_->Callbacks.insert(std::move(spare));
    } else {
        state_->Callbacks.emplace(id, std::move(callback));
    }
    return CancellationRegistration(state_, id);
}

}  // namespace cb::platform::async
