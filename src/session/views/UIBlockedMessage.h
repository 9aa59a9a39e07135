#pragma once
// The blocked popup's behaviour: the message, the retry button that runs its action once, the
// user-id line with the inquiry id (the player id, else the latest auth id), the copy of that id
// to the clipboard with a toast, and the customer-centre button when the configuration enables
// it. What it draws goes through IBlockedMessageWidgets, which the popup's objects implement.

#include <functional>
#include <string>

namespace cb::platform::device {
class IClipboard;
}

namespace cb::session {

class IBlockedMessageWidgets {
public:
    virtual ~IBlockedMessageWidgets() = default;
    virtual void SetDescription(const std::string& text) = 0;
    virtual void SetRetryButton(bool shown) = 0;
    // The user-id line: hidden, or shown with its rich text.
    virtual void SetUserIdLine(bool shown, const std::string& text) = 0;
    virtual void SetCustomerCenterButton(bool shown) = 0;
    virtual void Close() = 0;
    // The toast popup "UIToast" on the top layer.
    virtual void ShowToast(const std::string& text) = 0;
};

class UIBlockedMessage {
public:
    UIBlockedMessage(IBlockedMessageWidgets& widgets, platform::device::IClipboard* clipboard);

    void UISet(const std::string& message, bool showUserId, bool showRetry, std::function<void()> retryAction);

    // The buttons.
    void ClickOk();
    void ClickRetry();
    void ClickCopy();
    void ClickCustomerCenter();

    // The player id, or the latest auth id when there is no player id.
    static std::string InquiryId();

private:
    IBlockedMessageWidgets& widgets_;
    platform::device::IClipboard* clipboard_;
    std::function<void()> retryAction_;
    std::string customerCenterUrl_;
};

}  // namespace cb::session
