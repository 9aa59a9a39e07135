#include "platform/async/CancellationTokenSource.h"

#include <utility>

namespace cb::async {

CancellationTokenSource::CancellationTokenSource() = default;

CancellationTokenSource::CancellationTokenSource(CancellationTokenSource&& other) noexcept
    : state_(std::move(other.state_)), links_(std::move(other.links_)), unmade_(std::exchange(other.unmade_, Unmade::None)) {}

CancellationTokenSource::~CancellationTokenSource() = default;  // links_ withdraw themselves

CancellationTokenSource& CancellationTokenSource::operator=(CancellationTokenSource&& other) noexcept {
    if (this != &other) {
        links_.clear();
        state_ = std::move(other.state_);
        links_ = std::move(other.links_);
        unmade_ = std::exchange(other.unmade_, Unmade::None);
    }
    return *this;
}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(std::initializer_list<CancellationToken> tokens) {
    return CreateLinkedTokenSource(std::vector<CancellationToken>(tokens));
}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(const std::vector<CancellationToken>& tokens) {
    CancellationTokenSource source;
    std::weak_ptr<detail::CancellationState> weak;
    for (const auto& token : tokens) {
        if (!token.CanBeCanceled()) continue;  // registers nothing
        if (source.State().Canceled) break;
        if (weak.expired()) weak = source.state_;
        source.links_.push_back(token.Register([weak] {
            if (auto state = weak.lock()) state->Cancel();
        }));
    }
    return source;
}

detail::CancellationState& CancellationTokenSource::State() const {
    if (!state_) {
        state_ = std::make_shared<detail::CancellationState>();
        state_->Canceled = unmade_ == Unmade::Canceled;
    }
    return *state_;
}

CancellationToken CancellationTokenSource::Token() const {
    if (!state_ && unmade_ != Unmade::None) State();
    return CancellationToken(state_);
}

void CancellationTokenSource::Cancel() {
    if (!state_) {
        // No token was taken, so there is nothing to notify.
        if (unmade_ == Unmade::Pending) unmade_ = Unmade::Canceled;
        return;
    }
    // Keep the state alive even if a callback destroys this source.
    auto state = state_;
    state->Cancel();
}

}  // namespace cb::async
