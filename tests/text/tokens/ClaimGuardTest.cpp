/*
 * Checks that a claim key, once entered, is refused until its own exit, with no effect on other
 * keys.
 */
#include <gtest/gtest.h>

#include "text/tokens/ClaimGuard.h"

namespace cb::text {
namespace {

TEST(ClaimGuard, RefusesASecondClaimUntilTheFirstExits) {
    ClaimGuard guard;
    EXPECT_TRUE(guard.TryEnter("attendance"));
    EXPECT_FALSE(guard.TryEnter("attendance"));
    EXPECT_TRUE(guard.TryEnter("pickup:G1")) << "other keys are independent";
    guard.Exit("attendance");
    EXPECT_TRUE(guard.TryEnter("attendance"));
    // Still held: the exit above released "attendance" alone.
    EXPECT_FALSE(guard.TryEnter("pickup:G1"));
}

TEST(ClaimGuard, EmptyKeyIsNeverEnteredAndExitIgnoresUnknownKeys) {
    ClaimGuard guard;
    // Refused from the first try, with nothing holding the key.
    EXPECT_FALSE(guard.TryEnter(""));
    EXPECT_FALSE(guard.TryEnter(""));
    guard.Exit("");
    guard.Exit("never");
    EXPECT_TRUE(guard.TryEnter("step:3"));
}

}  // namespace
}  // namespace cb::text
