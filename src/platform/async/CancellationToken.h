#pragma once
// A cancellation token: the read side of a CancellationTokenSource. Copies share the source's
// state; the default token (CancellationToken::None()) can never be cancelled.
//
// Callbacks registered on a token run once, in registration order, inside the source's
// Cancel() call (at once, inside Register(), when the token is already cancelled). A failing
// callback is logged and does not stop the others. A registration is a handle: dropping it or
// calling Dispose() withdraws the callback. Callbacks whose captures fit in 48 bytes (a completion
// and a token, a weak link to a source) are kept inside the registration: registering and
// withdrawing one costs no heap call once the registration nodes are kept (SpareNodes).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "platform/base/InlineFunction.h"

namespace cb::platform::async {

using CancellationCallback = InlineFunction<void(), 48>;

namespace detail {
struct CancellationState {
    bool Canceled = false;
    uint64_t NextId = 1;
    std::map<uint64_t, CancellationCallback> Callbacks;  // ordered by registration
    void Cancel();
};
}  // namespace detail

class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(std::weak_ptr<detail::CancellationState> state, uint64_t id)
        : state_(std::move(state)), id_(id) {}
    CancellationRegistration(CancellationRegistration&& other) noexcept { *this = std::move(other); }
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    ~CancellationRegistration() { Dispose(); }

    // Withdraws the callback; true when it was still waiting (had not run and was not withdrawn).
    bool Dispose() noexcept;

private:
    std::weak_ptr<detail::CancellationState> state_;
    uint64_t id_ = 0;
};

class CancellationToken {
public:
    CancellationToken() = default;  // the none token
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state) : state_(std::move(state)) {}

    static CancellationToken None() { return CancellationToken(); }

    bool IsCancellationRequested() const noexcept { return state_ && state_->Canceled; }
    // False for the none token: nothing can ever cancel it.
    bool CanBeCanceled() const noexcept { return state_ != nullptr; }
    // Throws OperationCanceledException when cancellation was requested.
    void ThrowIfCancellationRequested() const;

    // Runs the callback when the token is cancelled (at once if it already is). A missing
    // callback or the none token gives an empty registration.
    [[nodiscard]] CancellationRegistration Register(CancellationCallback callback) const;

    bool operator==(const CancellationToken& other) const noexcept { return state_ == other.state_; }

private:
    std::shared_ptr<detail::CancellationState> state_;
};

}  // namespace cb::platform::async
