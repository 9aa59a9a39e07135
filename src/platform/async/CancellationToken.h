#pragma once
// A cancellation token: the read side of a CancellationTokenSource. Copies share the source's
// state; the default token (CancellationToken::None()) can never be cancelled.
//
// Callbacks registered on a token run once, in registration order, inside the source's
// Cancel() call (at once, inside Register(), when the token is already cancelled). A failing
// callback is logged and does not stop the others. A registration is a handle: dropping it or
// calling Dispose() withdraws the callback. Callbacks whose captures fit in 48 bytes (a completion
// and a token, a weak link to a source) are kept inside the registration: registering and
// withdrawing one costs no heap call.

#include <functional>
#include <memory>
#include <utility>

#include "platform/base/InlineFunction.h"

namespace cb::platform::async {

using CancellationCallback = InlineFunction<void(), 48>;

class CancellationRegistration;

namespace detail {
// The registrations waiting on one token, linked through the registrations themselves in
// registration order: registering and withdrawing link and unlink one registration, with no
// node to find or keep. The state going first leaves its registrations empty (their callbacks
// end with it, as they would with any other store of them).
struct CancellationState {
    bool Canceled = false;
    CancellationRegistration* First = nullptr;
    CancellationRegistration* Last = nullptr;

    CancellationState() = default;
    CancellationState(const CancellationState&) = delete;
    CancellationState& operator=(const CancellationState&) = delete;
    ~CancellationState();
    void Cancel();
};

// A state is used on one thread only (its registrations are linked without a lock), and a battle
// takes, copies and drops tokens at nearly every step: its counts need not be atomic. Those of a
// std::shared_ptr are, once a process has a second thread, and a simulation played on several
// threads paid a locked add and subtract for every copy of a token.
#if defined(__GLIBCXX__)
using CancellationStatePtr = std::__shared_ptr<CancellationState, __gnu_cxx::_S_single>;
using CancellationStateLink = std::__weak_ptr<CancellationState, __gnu_cxx::_S_single>;
#else
using CancellationStatePtr = std::shared_ptr<CancellationState>;
using CancellationStateLink = std::weak_ptr<CancellationState>;
#endif
}  // namespace detail

// The handle of one registered callback, holding the callback itself. It stays linked to its
// token's state where it lives: a move relinks the new place.
class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(CancellationRegistration&& other) noexcept { TakeFrom(other); }
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept {
        if (this != &other) {
            Dispose();
            TakeFrom(other);
        }
        return *this;
    }
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    ~CancellationRegistration() { Dispose(); }

    // Withdraws the callback; true when it was still waiting (had not run and was not withdrawn).
    bool Dispose() noexcept {
        if (!state_) return false;
        Unlink();
        callback_ = nullptr;  // the callback ends here
        return true;
    }

private:
    friend class CancellationToken;
    friend struct detail::CancellationState;

    // Appends this registration, holding its callback, to the state's list.
    void Link(detail::CancellationState& state) noexcept {
        state_ = &state;
        prev_ = state.Last;
        next_ = nullptr;
        (prev_ ? prev_->next_ : state.First) = this;
        state.Last = this;
    }
    // Takes this registration out of its state's list; its callback stays.
    void Unlink() noexcept {
        (prev_ ? prev_->next_ : state_->First) = next_;
        (next_ ? next_->prev_ : state_->Last) = prev_;
        state_ = nullptr;
        prev_ = next_ = nullptr;
    }
    void TakeFrom(CancellationRegistration& other) noexcept {
        if (!other.state_) return;  // an empty registration holds no callback
        state_ = other.state_;
        prev_ = other.prev_;
        next_ = other.next_;
        (prev_ ? prev_->next_ : state_->First) = this;
        (next_ ? next_->prev_ : state_->Last) = this;
        callback_ = std::move(other.callback_);
        other.state_ = nullptr;
        other.prev_ = other.next_ = nullptr;
    }

    detail::CancellationState* state_ = nullptr;  // none: empty (never linked, withdrawn, run or moved from)
    CancellationRegistration* prev_ = nullptr;
    CancellationRegistration* next_ = nullptr;
    CancellationCallback callback_;
};

class CancellationToken {
public:
    CancellationToken() = default;  // the none token
    explicit CancellationToken(detail::CancellationStatePtr state) : state_(std::move(state)) {}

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
    detail::CancellationStatePtr state_;
};

}  // namespace cb::platform::async
