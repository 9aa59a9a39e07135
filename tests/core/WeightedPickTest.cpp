/*
 * Checks a weighted choice split into two steps: summing the weights and mapping a roll from 1 to
 * that sum onto an index, with entries of zero or less taking no part.
 */
#include "core/math/WeightedPick.h"

#include <gtest/gtest.h>

#include <vector>

namespace cb::core {
namespace {

TEST(WeightedPick, TotalCountsPositiveWeightsOnly) {
    EXPECT_EQ(WeightedPick::TotalWeight(std::vector<int32_t>{0, 5, -3, 5}), 10);
    EXPECT_EQ(WeightedPick::TotalWeight({}), 0);
    // No 32-bit overflow.
    EXPECT_EQ(WeightedPick::TotalWeight(std::vector<int32_t>{2'000'000'000, 2'000'000'000}), 4'000'000'000LL);
}

TEST(WeightedPick, RollsLandOnTheFirstPositiveIndexThatReachesThem) {
    const std::vector<int32_t> weights{0, 5, 0, 5};
    struct Case {
        int64_t Roll;
        int32_t Index;
    };
    // Running sums are 5 at index 1 and 10 at index 3, so rolls 1 to 5 give 1 and 6 to 10 give 3.
    // Rolls outside that range land on the nearest positive entry: 11 on the last, 0 on the first.
    for (const Case c : {Case{1, 1}, Case{5, 1}, Case{6, 3}, Case{10, 3}, Case{11, 3}, Case{0, 1}}) {
        EXPECT_EQ(WeightedPick::IndexOfRoll(weights, c.Roll), c.Index) << c.Roll;
    }
    // With no positive weight there is nothing to pick, so callers must handle -1.
    EXPECT_EQ(WeightedPick::IndexOfRoll(std::vector<int32_t>{0, 0, -1}, 1), -1);
    EXPECT_EQ(WeightedPick::IndexOfRoll({}, 1), -1);
}

}  // namespace
}  // namespace cb::core
