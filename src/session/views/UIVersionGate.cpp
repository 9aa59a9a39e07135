/*
 * Keeps the popup's data and shows each button according to whether its action is set; retry and
 * later share CloseAndRun, which takes the chosen action as a member pointer.
 */
#include "session/views/UIVersionGate.h"

namespace cb::session {

void UIVersionGate::UISet(VersionGatePopup popup) {
    popup_ = std::move(popup);
    widgets_.SetDescription(popup_.Message);
    const bool schedule = popup_.ScheduleText && !popup_.ScheduleText->empty();
    widgets_.SetSchedule(schedule, schedule ? *popup_.ScheduleText : std::string());
    widgets_.SetStoreButton(static_cast<bool>(popup_.Store));
    widgets_.SetRetryButton(static_cast<bool>(popup_.Retry));
    widgets_.SetLaterButton(static_cast<bool>(popup_.Later));
}

void UIVersionGate::ClickStore() {
    if (popup_.Store) popup_.Store();
}

void UIVersionGate::CloseAndRun(std::function<void()> VersionGatePopup::*button) {
    // Moved to a local first because the resets below would destroy it. Nothing touches popup_
    // after the call, so the action may call UISet again.
    std::function<void()> action = std::move(popup_.*button);
    popup_.Store = {};
    popup_.Retry = {};
    popup_.Later = {};
    widgets_.Close();
    if (action) action();
}

void UIVersionGate::ClickRetry() { CloseAndRun(&VersionGatePopup::Retry); }
void UIVersionGate::ClickLater() { CloseAndRun(&VersionGatePopup::Later); }

}  // namespace cb::session
