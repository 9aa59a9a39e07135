#pragma once

#include "platform/device/CallJournal.h"
#include "platform/device/IBrowser.h"

namespace cb::platform::device {

// Records "OpenUrl(https://...)".
class DesktopBrowser final : public IBrowser, public CallJournal {
public:
    DesktopBrowser() : CallJournal("DesktopBrowser") {}
    void OpenUrl(const std::string& url) override;
};

// Records "SetText(<length> chars)" and keeps the text; the text itself (an account id) is not
// written to the log.
class DesktopClipboard final : public IClipboard, public CallJournal {
public:
    DesktopClipboard() : CallJournal("DesktopClipboard") {}
    void SetText(const std::string& text) override;
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

}  // namespace cb::platform::device
