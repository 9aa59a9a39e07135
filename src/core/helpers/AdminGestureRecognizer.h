#pragma once
// A hidden tap gesture: four taps in the top strip of the screen within two seconds.

#include <cstdint>
#include <vector>

#include "platform/base/Vector.h"

namespace cb::core {

class AdminGestureRecognizer {
public:
    static constexpr int32_t TAP_COUNT = 4;
    static constexpr float WINDOW_SECONDS = 2.0f;
    static constexpr float TOP_AREA_RATIO = 0.08f;

    // A tap at screen point pos (y counted upward) at time now, in seconds. True on the tap that
    // completes the gesture; the count then starts again. Taps below the top strip are ignored.
    bool OnTap(const Vector2& pos, float screenHeight, float now);

private:
    std::vector<float> _tapTimes;  // oldest first
};

}  // namespace cb::core
