#include "core/math/FovMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cb::core {
namespace {

TEST(FovMath, NarrowerScreensWidenTheVerticalAngle) {
    const float fov = FovMath::HorizontalLockedVerticalFov(40, 0.5625f, 0.5f);
    // 2 * atan(tan(20 deg) * 0.5625 / 0.5), worked by hand: about 44.53 degrees.
    EXPECT_NEAR(fov, 44.53f, 0.01f);
    // The horizontal angle is the reference one: tan(v/2) * aspect stays the same.
    const double pi = 3.14159265358979323846;
    EXPECT_NEAR(std::tan(fov * pi / 360.0) * 0.5, std::tan(40 * pi / 360.0) * 0.5625, 1e-6);
}

TEST(FovMath, WiderOrInvalidAspectsKeepTheBaseAngle) {
    EXPECT_EQ(FovMath::HorizontalLockedVerticalFov(40, 0.5625f, 0.6f), 40.0f);
    EXPECT_EQ(FovMath::HorizontalLockedVerticalFov(40, 0.5625f, 0.5625f), 40.0f);
    EXPECT_EQ(FovMath::HorizontalLockedVerticalFov(40, 0.5625f, 0.0f), 40.0f);
    EXPECT_EQ(FovMath::HorizontalLockedVerticalFov(40, 0.5625f, -1.0f), 40.0f);
}

}  // namespace
}  // namespace cb::core
