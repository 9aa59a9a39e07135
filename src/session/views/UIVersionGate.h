#pragma once
// The version gate popup's behaviour: the message, the maintenance schedule block shown only for
// a schedule text, each button shown only with its action; the store button leaves the popup
// open, retry and later clear every action, close the popup and then run their own.

#include <optional>
#include <string>

#include "session/version/VersionGate.h"

namespace cb::session {

class IVersionGateWidgets {
public:
    virtual ~IVersionGateWidgets() = default;
    virtual void SetDescription(const std::string& text) = 0;
    virtual void SetSchedule(bool shown, const std::string& text) = 0;
    virtual void SetStoreButton(bool shown) = 0;
    virtual void SetRetryButton(bool shown) = 0;
    virtual void SetLaterButton(bool shown) = 0;
    virtual void Close() = 0;
};

class UIVersionGate final : public IVersionGatePopup {
public:
    explicit UIVersionGate(IVersionGateWidgets& widgets) : widgets_(widgets) {}

    void UISet(VersionGatePopup popup) override;
    void ClickStore();
    void ClickRetry();
    void ClickLater();

private:
    void CloseAndRun(std::function<void()> VersionGatePopup::*button);

    IVersionGateWidgets& widgets_;
    VersionGatePopup popup_;
};

}  // namespace cb::session
