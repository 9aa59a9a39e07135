/*
 * Fills the blocked popup through its widgets interface and answers its button clicks. UISet
 * stores the retry action and the customer-centre URL for the later clicks, while the inquiry id
 * is looked up afresh for each display and copy.
 */
#include "session/views/UIBlockedMessage.h"

#include "platform/device/IBrowser.h"
#include "session/auth/AuthHandler.h"
#include "session/links/ExternalLinks.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::session {

UIBlockedMessage::UIBlockedMessage(IBlockedMessageWidgets& widgets, platform::device::IClipboard* clipboard)
    : widgets_(widgets), clipboard_(clipboard) {}

std::string UIBlockedMessage::InquiryId() {
    const auto& playerId = AuthHandler::PlayerId();
    // A player id that is present but empty counts as missing and falls through to the auth id.
    if (playerId && !playerId->empty()) return *playerId;
    return AuthHandler::LastAuthId().value_or("");
}

void UIBlockedMessage::UISet(const std::string& message, bool showUserId, bool showRetry, std::function<void()> retryAction) {
    widgets_.SetDescription(message);
    widgets_.SetRetryButton(showRetry);
    retryAction_ = std::move(retryAction);
    customerCenterUrl_ = ExternalLinks::CustomerCenterUrl().value_or("");
    widgets_.SetCustomerCenterButton(!customerCenterUrl_.empty());
    const std::string id = InquiryId();
    // With no id at all the line stays hidden even when showUserId is true.
    if (!showUserId || id.empty()) {
        widgets_.SetUserIdLine(false, {});
        return;
    }
    widgets_.SetUserIdLine(true, "<size=30><color=#C1C1C1FF>" + text::LocalizeOrValue("Code.NetGate.UserId", "유저 ID") +
                                     "</color></size> " + id);
}

void UIBlockedMessage::ClickOk() { widgets_.Close(); }

void UIBlockedMessage::ClickRetry() {
    // Taken out before Close and the call, so a second click finds nothing to run and an action
    // that calls UISet again keeps its new retry.
    std::function<void()> action = std::move(retryAction_);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    retryAction_ = {};
    widgets_.Close();
    if (action) action();
}

void UIBlockedMessage::ClickCopy() {
    const std::string id = InquiryId();
    if (id.empty() || !clipboard_) return;
    clipboard_->SetText(id);
    widgets_.ShowToast(text::Localize("Code.Option.IdCopied"));
}

void UIBlockedMessage::ClickCustomerCenter() {
    if (!customerCenterUrl_.empty()) ExternalLinks::Open(customerCenterUrl_);
}

}  // namespace cb::session
