/*
 * Feeds taps with chosen positions and times to a fresh recognizer in each test and checks which
 * tap returns true. The fourth tap inside the top strip within two seconds completes the gesture
 * and clears the count. Time is just an argument, so no test waits.
 */
#include "core/helpers/AdminGestureRecognizer.h"

#include <gtest/gtest.h>

namespace cb::core {
namespace {

constexpr float kHeight = 1000.0f;
constexpr Vector2 kTop{10.0f, 950.0f};     // in the top 8 %
// 1000 less 8 % is 920, so y grows upwards and a tap has to lie above 920, not on it.
constexpr Vector2 kBelow{10.0f, 920.0f};   // exactly on the strip's edge: ignored

TEST(AdminGestureRecognizerTest, FourTopTapsWithinTwoSeconds) {
    AdminGestureRecognizer recognizer;
    EXPECT_FALSE(recognizer.OnTap(kTop, kHeight, 0.0f));
    EXPECT_FALSE(recognizer.OnTap(kTop, kHeight, 0.5f));
    EXPECT_FALSE(recognizer.OnTap(kTop, kHeight, 1.0f));
    EXPECT_FALSE(recognizer.OnTap(kTop, kHeight, 2.1f));  // drops the tap at 0
    // The taps at 0.5, 1.0 and 2.1 are still inside the window, so this is the fourth.
    EXPECT_TRUE(recognizer.OnTap(kTop, kHeight, 2.2f));
    // The count starts again.
    EXPECT_FALSE(recognizer.OnTap(kTop, kHeight, 2.3f));
    EXPECT_FALSE(recognizer.OnTap(kTop, kHeight, 2.4f));
    EXPECT_FALSE(recognizer.OnTap(kTop, kHeight, 2.5f));
    EXPECT_TRUE(recognizer.OnTap(kTop, kHeight, 2.6f));
}

TEST(AdminGestureRecognizerTest, TapsOutsideTheStripAreIgnored) {
    AdminGestureRecognizer recognizer;
    EXPECT_FALSE(recognizer.OnTap(kTop, kHeight, 0.0f));
    EXPECT_FALSE(recognizer.OnTap(kTop, kHeight, 0.1f));
    EXPECT_FALSE(recognizer.OnTap(kTop, kHeight, 0.2f));
    EXPECT_FALSE(recognizer.OnTap(kBelow, kHeight, 0.3f));
    EXPECT_FALSE(recognizer.OnTap(Vector2{5.0f, 10.0f}, kHeight, 0.4f));
    // The two ignored taps neither count nor reset: 0.0, 0.1, 0.2 and 0.5 make four.
    EXPECT_TRUE(recognizer.OnTap(kTop, kHeight, 0.5f));
}

TEST(AdminGestureRecognizerTest, ExactlyTwoSecondsStillCounts) {
    AdminGestureRecognizer recognizer;
    EXPECT_FALSE(recognizer.OnTap(kTop, kHeight, 1.0f));
    EXPECT_FALSE(recognizer.OnTap(kTop, kHeight, 1.5f));
    EXPECT_FALSE(recognizer.OnTap(kTop, kHeight, 2.0f));
    EXPECT_TRUE(recognizer.OnTap(kTop, kHeight, 3.0f));  // 3.0 - 1.0 is not more than 2
}

}  // namespace
}  // namespace cb::core
