#pragma once
// The device's vibrator service. Calls may throw PlatformError.

#include <cstdint>

namespace cb::platform::device {

class IVibrator {
public:
    virtual ~IVibrator() = default;
    // One vibration of the given length at the given amplitude (1 to 255); OS API level 26+.
    virtual void VibrateOneShot(int64_t milliseconds, int32_t amplitude) = 0;
    // One vibration at the default amplitude (older OS versions).
    virtual void Vibrate(int64_t milliseconds) = 0;
};

}  // namespace cb::platform::device
