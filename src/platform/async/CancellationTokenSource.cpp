#include "platform/async/CancellationTokenSource.h"

#include <cstddef>
#include <span>
#include <utility>

#include "platform/base/SpareBlocks.h"

namespace cb::platform::async {

CancellationTokenSource::CancellationTokenSource() = default;

CancellationTokenSource::CancellationTokenSource(CancellationTokenSource&& other) noexcept
    : state_(std::move(other.state_)),
      links_(std::move(other.links_)),
      moreLinks_(std::move(other.moreLinks_)),
      unmade_(std::exchange(other.unmade_, Unmade::None)) {}

CancellationTokenSource::~CancellationTokenSource() = default;  // the links withdraw themselves

CancellationTokenSource& CancellationTokenSource::operator=(CancellationTokenSource&& other) noexcept {
    if (this != &other) {
        DropLinks();
        state_ = std::move(other.state_);
        links_ = std::move(other.links_);
        moreLinks_ = std::move(other.moreLinks_);
        unmade_ = std::exchange(other.unmade_, Unmade::None);
    }
    return *this;
}

void CancellationTokenSource::DropLinks() noexcept {
    for (CancellationRegistration& link : links_) link.Dispose();
    moreLinks_.clear();
}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(std::initializer_list<CancellationToken> tokens) {
    // Linked over the list where it is: a braced list is not copied into a vector first.
    return LinkTo(std::span<const CancellationToken>(tokens.begin(), tokens.size()));
}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(const std::vector<CancellationToken>& tokens) {
    return LinkTo(std::span<const CancellationToken>(tokens));
}

CancellationTokenSource CancellationTokenSource::LinkTo(std::span<const CancellationToken> tokens) {
    CancellationTokenSource source;
    detail::CancellationStateLink weak;
    // Room for the links past those held in place at once: one block, not one growth per token.
    std::size_t links = 0;
    for (const auto& token : tokens) links += token.CanBeCanceled() ? 1 : 0;
    if (links > kLinksInPlace) source.moreLinks_.reserve(links - kLinksInPlace);
    std::size_t linked = 0;
    for (const auto& token : tokens) {
        if (!token.CanBeCanceled()) continue;  // registers nothing
        if (source.State().Canceled) break;
        if (weak.expired()) weak = source.state_;
        // The weak link fits the registration's own room: linking costs no block.
        CancellationRegistration link = token.Register([weak] {
            if (auto state = weak.lock()) state->Cancel();
        });
        if (linked < kLinksInPlace) {
            source.links_[linked] = std::move(link);
        } else {
            source.moreLinks_.push_back(std::move(link));
        }
        ++linked;
    }
    return source;
}

detail::CancellationState& CancellationTokenSource::State() const {
    if (!state_) {
        // Sources come and go with every wait and battle: the state's block is reused per thread.
        const cb::detail::SpareAllocator<detail::CancellationState> spare;
#if defined(__GLIBCXX__)
        state_ = std::__allocate_shared<detail::CancellationState, __gnu_cxx::_S_single>(spare);
#else
        state_ = std::allocate_shared<detail::CancellationState>(spare);
#endif
        state_->Canceled = unmade_ == Unmade::Canceled;
    }
    return *state_;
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

}  // namespace cb::platform::async
