#pragma once
// The owner of a cancellation: Cancel() marks every token of this source cancelled and runs
// their callbacks. A linked source is also cancelled when any of the tokens it was linked to
// is cancelled (at once if one already is).
//
// The source is the generic "cancel when my owner goes away" token: an object owns one, hands
// out Token(), and calls Cancel() when it is destroyed. Destroying a source without cancelling
// it does not cancel its tokens; they simply can never be cancelled any more.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "platform/async/CancellationToken.h"

namespace cb::platform::async {

class CancellationTokenSource {
public:
    CancellationTokenSource();
    ~CancellationTokenSource();
    CancellationTokenSource(CancellationTokenSource&& other) noexcept;
    CancellationTokenSource& operator=(CancellationTokenSource&& other) noexcept;
    CancellationTokenSource(const CancellationTokenSource&) = delete;
    CancellationTokenSource& operator=(const CancellationTokenSource&) = delete;

    static CancellationTokenSource CreateLinkedTokenSource(std::initializer_list<CancellationToken> tokens);
    static CancellationTokenSource CreateLinkedTokenSource(const std::vector<CancellationToken>& tokens);

    // Inline: a battle's queue, driver and creatures take a token at nearly every step.
    CancellationToken Token() const {
        if (!state_ && unmade_ != Unmade::None) State();
        return CancellationToken(state_);
    }
    bool IsCancellationRequested() const noexcept { return state_ ? state_->Canceled : unmade_ == Unmade::Canceled; }

    // Requests cancellation; a second call does nothing.
    void Cancel();

private:
    // Both public forms link over the tokens where they lie.
    static CancellationTokenSource LinkTo(std::span<const CancellationToken> tokens);
    // Most sources are cancelled (or dropped) without a token ever taken: the shared state is
    // made by the first Token() or link, and until then the source itself remembers a Cancel().
    // A moved-from source has no state and makes none (its tokens are the none token).
    enum class Unmade : uint8_t { None, Pending, Canceled };
    detail::CancellationState& State() const;

    void DropLinks() noexcept;

    mutable detail::CancellationStatePtr state_;
    // The registrations on the tokens this source is linked to. Nearly every linked source has
    // one or two (a wait's token and a battle's, say): those are held in place, so a linked
    // source costs no block for its links; any further ones go to the vector.
    static constexpr std::size_t kLinksInPlace = 2;
    std::array<CancellationRegistration, kLinksInPlace> links_;
    std::vector<CancellationRegistration> moreLinks_;
    Unmade unmade_ = Unmade::Pending;
};

}  // namespace cb::platform::async
