#pragma once
// The hand row's horizontal scroll when it is wider than the screen, and its snap: when a
// scrolling drag ends, the row comes to rest on a card boundary. The resting place is where the
// flick would have coasted with the deceleration rate (p = x + v / ln(1/r)), rounded to the
// nearest slot (halves to the even one) and kept inside the scroll range; the row then moves
// there over SnapDuration with OutCubic. A snap shorter than SnapEpsilon is skipped. A new drag
// kills the running snap.
//
// The content's x runs from 0 (the row's left end at the screen's left) down to -range.

#include "platform/base/Vector.h"

namespace cb::ingame {

class HandScrollSnap {
public:
    static constexpr float SnapDuration = 0.3f;
    static constexpr float SnapEpsilon = 1.0f;
    // The scroll view's deceleration rate (the share of its speed a coasting row keeps each second).
    static constexpr float DefaultDecelerationRate = 0.135f;
    // Faster than this the row counts as coasting (a press then opens no preview).
    static constexpr float CoastingSpeed = 200.0f;

    // Where a row at contentX moving at velocityX comes to rest; contentX itself when there is
    // nothing to snap (no pitch, no range).
    static float SnapTarget(float contentX, float velocityX, float decelerationRate, float slotPitch, float range);

    // The drag ended at contentX with velocityX: starts the snap (or none when it is too short).
    void OnEndDrag(float contentX, float velocityX, float slotPitch, float range);
    void Kill() { running_ = false; }
    bool IsSnapping() const { return running_; }
    float Target() const { return to_; }
    // Advances the snap; the content's x now.
    float Tick(float dt);

    float decelerationRate = DefaultDecelerationRate;

private:
    float from_ = 0, to_ = 0, now_ = 0, elapsed_ = 0;
    bool running_ = false;
};

}  // namespace cb::ingame
