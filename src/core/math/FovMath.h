#pragma once
// Widens a camera's vertical field of view on screens narrower than the reference, so that the
// horizontal field of view of the reference aspect is kept.

namespace cb::core {

class FovMath {
public:
    static constexpr double Deg2Rad = 3.14159265358979323846 / 180.0;

    // Degrees in and out; aspects are width / height. The base angle unchanged for an aspect of
    // 0 or less, or one at least as wide as the reference.
    static float HorizontalLockedVerticalFov(float baseVerticalFov, float referenceAspect, float aspect);
};

}  // namespace cb::core
