#pragma once
// Turns a horizontal drag into a choice among targets laid out left to right. The first Resolve
// after Reset seeds the choice at the nearest target; after that the choice steps one target
// per step width the pointer travels, with a hold band so that it does not flicker at a
// boundary, and re-anchors when the pointer overshoots either end.

#include <cstdint>
#include <span>

namespace cb::core {

class TargetStepper {
public:
    static constexpr float StepWidthRatio = 0.06f;  // of the screen width
    static constexpr float SwitchThreshold = 0.6f;  // steps past a boundary before switching
    static constexpr float MaxGain = 3.0f;          // divisor of the average spacing

    // Forgets the drag (called when a card is pressed).
    void Reset();

    // The index into sortedX (ascending screen positions) of the chosen target, or -1 (and a
    // reset) when there are no targets.
    int32_t Resolve(std::span<const float> sortedX, float pointerX, float screenWidth);

    static float StepWidth(std::span<const float> sortedX, float screenWidth);
    // The index nearest to pointerX; ties go to the lower index. sortedX must not be empty.
    static int32_t NearestIndex(std::span<const float> sortedX, float pointerX);

private:
    int32_t seedIndex_ = 0;
    int32_t offset_ = 0;
    float anchorX_ = 0.0f;
    bool seeded_ = false;
};

}  // namespace cb::core
