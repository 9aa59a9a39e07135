/*
 * Answers size and safe-area queries from the configured values.
 */
#include "platform/device/DesktopScreen.h"

namespace cb::platform::device {

int32_t DesktopScreen::Width() {
    Record("Width()");
    return width_;
}

int32_t DesktopScreen::Height() {
    Record("Height()");
    return height_;
}

ScreenRect DesktopScreen::SafeArea() {
    Record("SafeArea()");
    // Computed per call, so it follows SetSize: 720 by 1280 gives 0, 0, 720, 1280.
    return safeArea_.value_or(ScreenRect{0.0f, 0.0f, static_cast<float>(width_), static_cast<float>(height_)});
}

}  // namespace cb::platform::device
