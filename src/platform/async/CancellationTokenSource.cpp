#include "platform/async/CancellationTokenSource.h"

namespace cb::async {

CancellationTokenSource::CancellationTokenSource() : state_(std::make_shared<detail::CancellationState>()) {}

CancellationTokenSource::~CancellationTokenSource() = default;  // links_ withdraw themselves

CancellationTokenSource& CancellationTokenSource::operator=(CancellationTokenSource&& other) noexcept {
    if (this != &other) {
        links_.clear();
        state_ = std::move(other.state_);
        links_ = std::move(other.links_);
    }
    return *this;
}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(std::initializer_list<CancellationToken> tokens) {
    return CreateLinkedTokenSource(std::vector<CancellationToken>(tokens));
}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(const std::vector<CancellationToken>& tokens) {
    CancellationTokenSource source;
    std::weak_ptr<detail::CancellationState> weak = source.state_;
    for (const auto& token : tokens) {
        if (source.state_->Canceled) break;
        source.links_.push_back(token.Register([weak] {
            if (auto state = weak.lock()) state->Cancel();
        }));
    }
    return source;
}

void CancellationTokenSource::Cancel() {
    // Keep the state alive even if a callback destroys this source.
    auto state = state_;
    if (state) state->Cancel();
}

}  // namespace cb::async
