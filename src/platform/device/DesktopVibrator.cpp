/*
 * Formats each call's name and arguments into text, with no range check on them, and hands it to
 * Record.
 */
#include "platform/device/DesktopVibrator.h"

#include <fmt/format.h>

namespace cb::platform::device {

void DesktopVibrator::VibrateOneShot(int64_t milliseconds, int32_t amplitude) {
    Record(fmt::format("VibrateOneShot({}, {})", milliseconds, amplitude));
}

void DesktopVibrator::Vibrate(int64_t milliseconds) { Record(fmt::format("Vibrate({})", milliseconds)); }

}  // namespace cb::platform::device
