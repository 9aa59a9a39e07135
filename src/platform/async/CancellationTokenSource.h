#pragma once
// The owner of a cancellation: Cancel() marks every token of this source cancelled and runs
// their callbacks. A linked source is also cancelled when any of the tokens it was linked to
// is cancelled (at once if one already is).
//
// The source is the generic "cancel when my owner goes away" token: an object owns one, hands
// out Token(), and calls Cancel() when it is destroyed. Destroying a source without cancelling
// it does not cancel its tokens; they simply can never be cancelled any more.

#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/async/CancellationToken.h"

namespace cb::async {

class CancellationTokenSource {
public:
    CancellationTokenSource();
    ~CancellationTokenSource();
    CancellationTokenSource(CancellationTokenSource&&) noexcept = default;
    CancellationTokenSource& operator=(CancellationTokenSource&& other) noexcept;
    CancellationTokenSource(const CancellationTokenSource&) = delete;
    CancellationTokenSource& operator=(const CancellationTokenSource&) = delete;

    static CancellationTokenSource CreateLinkedTokenSource(std::initializer_list<CancellationToken> tokens);
    static CancellationTokenSource CreateLinkedTokenSource(const std::vector<CancellationToken>& tokens);

    CancellationToken Token() const { return CancellationToken(state_); }
    bool IsCancellationRequested() const noexcept { return state_ && state_->Canceled; }

    // Requests cancellation; a second call does nothing.
    void Cancel();

private:
    std::shared_ptr<detail::CancellationState> state_;
    std::vector<CancellationRegistration> links_;
};

}  // namespace cb::async
