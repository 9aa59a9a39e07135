/*
 * Turns requests into widget calls and a three-valued state in which the connecting panel outranks
 * the guard. Showing either look sets each widget anew, so nothing is left over from the one
 * before. The guard's delayed spinner is a forgotten coroutine that checks its own token against
 * the current one.
 */
#include "session/gate/UINetReconnectView.h"

#include "platform/async/Async.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::session {

namespace {

platform::async::Task<void> ShowSpinnerLater(UINetReconnectView* view, IReconnectOverlayWidgets* widgets, int32_t token,
                                   const int32_t* current, platform::async::CancellationToken lifetime) {
    co_await platform::async::Delay(UINetReconnectView::GuardSpinnerDelaySeconds, platform::async::DelayType::Unscaled, lifetime);
    // If a guard shown with token 2 is hidden (3) and another shown (4) within the delay, the
    // first wait finds 4 and leaves the spinner to the second.
    if (*current == token && view->CurrentState() == UINetReconnectView::State::Guard) widgets->SetSpinner(true);
}

}  // namespace

UINetReconnectView::UINetReconnectView(IReconnectOverlayWidgets& widgets, float dimAlpha)
    : widgets_(widgets), dimAlpha_(dimAlpha) {
    HideImmediate();
}

// The spinner wait holds raw pointers to this view, its token and the widgets, so it is cancelled
// before they go.
UINetReconnectView::~UINetReconnectView() { lifetime_.Cancel(); }

void UINetReconnectView::Raise() { ++guardToken_; }

void UINetReconnectView::HideImmediate() {
    state_ = State::Hidden;
    Raise();
    widgets_.SetActive(false);
}

void UINetReconnectView::ShowGuard() {
    // A guarded call during a reconnect must not replace the panel.
    if (state_ == State::Connecting) return;
    state_ = State::Guard;
    widgets_.SetActive(true);
    widgets_.SetDimAlpha(0.0f);
    widgets_.SetSpinner(false);
    widgets_.SetStatus(false);
    widgets_.SetButtons(false);
    widgets_.SetTitleButton(false);
    widgets_.SetAttemptLine(false, {});
    // Raised before the wait starts, since the wait must carry the new token to match later.
    Raise();
    ShowSpinnerLater(this, &widgets_, guardToken_, &guardToken_, lifetime_.Token()).Forget([](std::exception_ptr) {});
}

void UINetReconnectView::HideGuard() {
    if (state_ == State::Guard) HideImmediate();
}

void UINetReconnectView::ShowConnecting() {
    state_ = State::Connecting;
    Raise();
    widgets_.SetActive(true);
    widgets_.SetDimAlpha(dimAlpha_);
    widgets_.SetSpinner(true);
    widgets_.SetStatus(true);
    widgets_.SetButtons(true);
    widgets_.SetAttemptLine(false, {});
    widgets_.SetTitleButton(false);
}

void UINetReconnectView::SetAttempt(int32_t attempt) {
    if (attempt > 1) {
        widgets_.SetAttemptLine(true, text::ExtensionLocalization::LocalizeFormat("Code.NetReconnect.RetryCount", attempt));
    } else {
        widgets_.SetAttemptLine(false, {});
    }
}

void UINetReconnectView::ShowTitleButton() { widgets_.SetTitleButton(true); }

void UINetReconnectView::ClickRetry() {
    if (OnRetry) OnRetry();
}

void UINetReconnectView::ClickTitle() {
    if (OnTitle) OnTitle();
}

}  // namespace cb::session
