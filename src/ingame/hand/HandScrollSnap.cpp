/*
 * Picks the slot a released row should rest on and eases the row there, one Tick per step.
 */
#include "ingame/hand/HandScrollSnap.h"

#include <algorithm>
#include <cmath>

namespace cb::ingame {

// With x -130, speed -200, rate 0.135 and pitch 100 the row would coast about 100 further to -230;
// k is 2, so the target is -200.
float HandScrollSnap::SnapTarget(float contentX, float velocityX, float decelerationRate, float slotPitch, float range) {
    if (slotPitch <= 0 || range <= 0) return contentX;
    // A rate of 1 would make ln(1/r) zero and the division below infinite; the next line likewise
    // keeps a rate near 0 out of 1/r.
    const float r = std::min(decelerationRate, 0.9999f);
    const float invLn = r < 0.0001f ? 1.0f / std::log(10000.0f) : 1.0f / std::log(1.0f / r);
    const float predicted = contentX + velocityX * invLn;
    const float k = std::nearbyint(-predicted / slotPitch);  // halves to even
    return std::clamp(-k * slotPitch, -range, 0.0f);
}

void HandScrollSnap::OnEndDrag(float contentX, float velocityX, float slotPitch, float range) {
    running_ = false;
    const float target = SnapTarget(contentX, velocityX, decelerationRate, slotPitch, range);
    if (std::fabs(target - contentX) < SnapEpsilon) return;
    from_ = now_ = contentX;
    to_ = target;
    elapsed_ = 0;
    running_ = true;
}

float HandScrollSnap::Tick(float dt) {
    // Without a running snap dt is ignored and the last computed position is returned.
    if (!running_) return now_;
    elapsed_ += dt;
    const float t = std::min(1.0f, elapsed_ / SnapDuration);
    const float u = 1.0f - t;
    now_ = from_ + (to_ - from_) * (1.0f - u * u * u);
    if (t >= 1.0f) {
        now_ = to_;
        running_ = false;
    }
    return now_;
}

}  // namespace cb::ingame
