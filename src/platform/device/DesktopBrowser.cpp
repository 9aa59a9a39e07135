/*
 * Turns browser and clipboard requests into journal entries.
 */
#include "platform/device/DesktopBrowser.h"

#include <fmt/format.h>

namespace cb::platform::device {

void DesktopBrowser::OpenUrl(const std::string& url) { Record(fmt::format("OpenUrl({})", url)); }

void DesktopClipboard::SetText(const std::string& text) {
    Record(fmt::format("SetText({} chars)", text.size()));
    // Not reached when Record throws, so a failed call keeps the earlier text.
    text_ = text;
}

}  // namespace cb::platform::device
