/*
 * Turns pointer movement into an index within a sorted list of x positions. The first Resolve call
 * picks the nearest target and anchors the pointer there; later calls measure travel from that
 * anchor in steps and shift the choice by whole targets. Seed, offset and anchor persist between
 * calls until Reset or an empty list clears them.
 */
#include "core/math/TargetStepper.h"

#include <cmath>
#include <stdexcept>

namespace cb::core {

void TargetStepper::Reset() {
    seedIndex_ = 0;
    offset_ = 0;
    anchorX_ = 0.0f;
    seeded_ = false;
}

float TargetStepper::StepWidth(std::span<const float> sortedX, float screenWidth) {
    const float byScreen = screenWidth * StepWidthRatio;
    if (sortedX.size() < 2) return byScreen;
    // The spread divided by the count (not the count less one), then by the gain.
    const float bySpacing = ((sortedX.back() - sortedX.front()) / static_cast<float>(sortedX.size())) / MaxGain;
    // The wider step wins, so tightly packed targets still need a minimum travel set by the screen
    // width.
    return byScreen > bySpacing ? byScreen : bySpacing;
}

int32_t TargetStepper::NearestIndex(std::span<const float> sortedX, float pointerX) {
    if (sortedX.empty()) throw std::invalid_argument("[TargetStepper] NearestIndex needs at least one target");
    int32_t best = 0;
    float bestDistance = std::fabs(sortedX[0] - pointerX);
    for (size_t i = 1; i < sortedX.size(); ++i) {
        const float distance = std::fabs(sortedX[i] - pointerX);
        // Strictly less, so a tie keeps the lower index.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

int32_t TargetStepper::Resolve(std::span<const float> sortedX, float pointerX, float screenWidth) {
    if (sortedX.empty()) {
        // Dropping the seed makes the next non-empty list start afresh from the nearest target.
        Reset();
        return -1;
    }
    if (!seeded_) {
        seedIndex_ = NearestIndex(sortedX, pointerX);
        offset_ = 0;
        anchorX_ = pointerX;
        seeded_ = true;
        return seedIndex_;
    }
    const auto count = static_cast<int32_t>(sortedX.size());
    // The list may have changed since the last call: keep the choice inside it.
    const int32_t maxOff = count - 1 - seedIndex_;
    // Both limits are relative to the seed and may share a sign. If the list shrinks to 2 with
    // seed 3, offsets run from -3 to -2, which are indices 0 and 1.
    const int32_t minOff = -seedIndex_;
    if (offset_ > maxOff) {
        offset_ = maxOff;
    } else if (offset_ < minOff) {
        offset_ = minOff;
    }
    const float step = StepWidth(sortedX, screenWidth);
    const float r = (pointerX - anchorX_) / step;
    // Starts from the previous offset and moves on while the pointer is at least SwitchThreshold
    // steps away, so one fast swipe can cross several targets.
    int32_t o = offset_;
    while (o < maxOff && r - static_cast<float>(o) >= SwitchThreshold) ++o;
    while (o > minOff && static_cast<float>(o) - r >= SwitchThreshold) --o;
    offset_ = o;
    if (o >= maxOff && r > static_cast<float>(maxOff)) {
        // Drags the anchor along past the end, so that turning back responds without first
        // retracing the overshoot. With maxOff 1, step 50 and anchor 100, a pointer at 300 moves
        // the anchor to 250, and r is 1 again.
        anchorX_ = pointerX - step * static_cast<float>(maxOff);
    } else if (o <= minOff && r < static_cast<float>(minOff)) {
        anchorX_ = pointerX - step * static_cast<float>(minOff);
    }
    return seedIndex_ + o;
}

}  // namespace cb::core
