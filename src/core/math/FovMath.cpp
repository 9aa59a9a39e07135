/*
 * Scales the tangent of the half angle by the ratio of the aspects and converts back to a full
 * angle.
 */
#include "core/math/FovMath.h"

#include <cmath>

namespace cb::core {

float FovMath::HorizontalLockedVerticalFov(float baseVerticalFov, float referenceAspect, float aspect) {
    if (aspect <= 0.0f || aspect >= referenceAspect) return baseVerticalFov;
    // Visible extent grows with the tangent, not the angle: 60 degrees at 16:9 becomes about 75.2
    // at 4:3.
    const double h = std::tan(static_cast<double>(baseVerticalFov) * 0.5 * Deg2Rad) *
                     static_cast<double>(referenceAspect) / static_cast<double>(aspect);
    return static_cast<float>(2.0 * std::atan(h) / Deg2Rad);
}

}  // namespace cb::core
