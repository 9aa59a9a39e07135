#pragma once
// The system browser and clipboard. Calls may throw PlatformError.

#include <string>

namespace cb::platform::device {

class IBrowser {
public:
    virtual ~IBrowser() = default;
    // Opens an address in the system browser.
    virtual void OpenUrl(const std::string& url) = 0;
};

class IClipboard {
public:
    virtual ~IClipboard() = default;
    virtual void SetText(const std::string& text) = 0;
};

}  // namespace cb::platform::device
