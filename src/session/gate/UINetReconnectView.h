#pragma once
// The reconnect overlay's behaviour: Hidden, Guard (an invisible input catcher whose spinner
// shows only after GuardSpinnerDelaySeconds of unscaled time while the guard is still up) and
// Connecting (the dimmed panel with spinner, status, buttons, attempt line and title button).
// A token raised by every change of state keeps a late spinner from overwriting a newer state.
// What it draws goes through IReconnectOverlayWidgets, which the overlay's objects implement.

#include <cstdint>
#include <string>

#include "platform/async/CancellationTokenSource.h"
#include "session/gate/NetGatePorts.h"

namespace cb::session {

class IReconnectOverlayWidgets {
public:
    virtual ~IReconnectOverlayWidgets() = default;
    virtual void SetActive(bool active) = 0;
    // The dimming image's alpha (its colour's red, green and blue stay).
    virtual void SetDimAlpha(float alpha) = 0;
    virtual void SetSpinner(bool shown) = 0;
    virtual void SetStatus(bool shown) = 0;
    virtual void SetButtons(bool shown) = 0;
    virtual void SetTitleButton(bool shown) = 0;
    // The attempt line: hidden, or shown with a text.
    virtual void SetAttemptLine(bool shown, const std::string& text) = 0;
};

class UINetReconnectView final : public IReconnectView {
public:
    enum class State : int32_t { Hidden = 0, Guard = 1, Connecting = 2 };
    static constexpr double GuardSpinnerDelaySeconds = 0.5;

    // dimAlpha: the alpha of the dimming image as authored (0.7 without one).
    UINetReconnectView(IReconnectOverlayWidgets& widgets, float dimAlpha = 0.7f);
    ~UINetReconnectView() override;

    void ShowGuard() override;
    void HideGuard() override;
    void ShowConnecting() override;
    void SetAttempt(int32_t attempt) override;
    void ShowTitleButton() override;
    void HideImmediate() override;
    // The buttons' clicks.
    void ClickRetry();
    void ClickTitle();

    State CurrentState() const { return state_; }

private:
    void Raise();

    IReconnectOverlayWidgets& widgets_;
    float dimAlpha_;
    State state_ = State::Hidden;
    int32_t guardToken_ = 0;
    platform::async::CancellationTokenSource lifetime_;
};

}  // namespace cb::session
