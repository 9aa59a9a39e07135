/*
 * Turns pointer events and frame time into a short click, a completed hold or a cancelled press.
 * Pointer down starts the timing, Update advances it and drives the ring, and pointer up picks the
 * callback from whether the hold completed. Every ending goes through ResetPress, which returns
 * the state to idle.
 */
#include "ui/framework/LongPressDetector.h"

#include <algorithm>

#include "platform/engine/World.h"
#include "ui/framework/IUIService.h"
#include "ui/framework/LongPressIndicator.h"

namespace cb::ui {

void LongPressDetector::Setup(float threshold, platform::ui::RectTransform* indicatorTarget, std::function<void()> onShortClick,
                              std::function<void()> onLongPressComplete, std::function<void()> onLongPressRelease) {
    // The floor keeps the division in Update away from zero: a threshold of 0 becomes 0.01.
    threshold_ = std::max(threshold, MinThreshold);
    indicatorTarget_ = indicatorTarget;
    onShortClick_ = std::move(onShortClick);
    onLongPressComplete_ = std::move(onLongPressComplete);
    onLongPressRelease_ = std::move(onLongPressRelease);
}

LongPressIndicator* LongPressDetector::Ring() const {
    if (ring_) return ring_();
    // The app's shared ring, held by the popup service's overlay host.
    IUIService* service = UIServiceAccess::Get();
    return service ? service->LongPress() : nullptr;
}

void LongPressDetector::OnPointerDown(platform::ui::PointerEventData& e) {
    if (isPressing_) return;
    elapsed_ = 0;
    isPressing_ = true;
    longPressFired_ = false;
    activePointerId_ = e.pointerId;
    pointer_ = &e;
    if (indicatorTarget_)
        if (LongPressIndicator* ring = Ring()) ring->ShowAt(indicatorTarget_);
}

void LongPressDetector::Update() {
    if (!isPressing_ || longPressFired_) return;
    // Once a drag has reset the press, the later release finds isPressing_ false and calls
    // nothing.
    if (pointer_ && pointer_->dragging) {
        ResetPress();
        return;
    }
    elapsed_ += GetWorld().Time().DeltaTime;
    LongPressIndicator* ring = Ring();
    // At 0.3 s of a 0.6 s threshold the ring is half full.
    if (ring) ring->SetProgress(elapsed_ / threshold_);
    if (elapsed_ >= threshold_) {
        // Keeps later frames from completing the same hold again, while isPressing_ stays true
        // until the release.
        longPressFired_ = true;
        if (onLongPressComplete_) onLongPressComplete_();
        if (ring) ring->Hide();
    }
}

void LongPressDetector::OnPointerUp(platform::ui::PointerEventData& e) {
    if (!isPressing_ || e.pointerId != activePointerId_) return;
    // Must be read before ResetPress clears it. The reset comes before the callbacks, so they find
    // the detector idle.
    const bool fired = longPressFired_;
    ResetPress();
    // The toolkit ends a press with the start of a drag around it: a drag cancels the hold.
    if (e.dragging) return;
    if (fired) {
        e.eligibleForClick = false;
        if (onLongPressRelease_) onLongPressRelease_();
    } else if (onShortClick_) {
        onShortClick_();
    }
}

void LongPressDetector::ResetPress() {
    pointer_ = nullptr;
    isPressing_ = false;
    elapsed_ = 0;
    activePointerId_ = -1;
    longPressFired_ = false;
    if (LongPressIndicator* ring = Ring()) ring->Hide();
}

}  // namespace cb::ui
