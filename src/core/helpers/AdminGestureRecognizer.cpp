/*
 * Keeps recent tap times as a sliding window: an accepted tap first drops expired ones, so the
 * list's size is the count.
 */
#include "core/helpers/AdminGestureRecognizer.h"

#include <algorithm>

namespace cb::core {

bool AdminGestureRecognizer::OnTap(const Vector2& pos, float screenHeight, float now) {
    // On a screen 1000 high, only taps above y 920 count.
    if (pos.y <= screenHeight * (1.0f - TOP_AREA_RATIO)) return false;
    std::erase_if(_tapTimes, [now](float t) { return now - t > WINDOW_SECONDS; });
    _tapTimes.push_back(now);
    if (static_cast<int32_t>(_tapTimes.size()) >= TAP_COUNT) {
        _tapTimes.clear();
        return true;
    }
    return false;
}

}  // namespace cb::core
