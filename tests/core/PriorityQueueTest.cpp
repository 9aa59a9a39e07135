/*
 * Checks a queue that hands out its greatest item first, as judged by a three-way comparison that
 * the caller may replace.
 */
#include "core/collections/PriorityQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace cb::core {
namespace {

TEST(PriorityQueue, PopsTheGreatestFirst) {
    PriorityQueue<int> queue;
    for (int v : {3, 1, 2}) queue.Push(v);
    EXPECT_EQ(queue.Count(), 3);
    EXPECT_EQ(queue.Peek(), 3);
    EXPECT_EQ(queue.Pop(), 3);
    EXPECT_EQ(queue.Pop(), 2);
    EXPECT_EQ(queue.Pop(), 1);
    EXPECT_EQ(queue.Count(), 0);
}

TEST(PriorityQueue, KeepsTheHeapOrderOverManyItemsWithDuplicates) {
    // The fixed seed makes the values the same on each run.
    std::mt19937 rng(12345);
    std::vector<int> values(300);
    // 300 values drawn from 0 to 49 must contain duplicates.
    for (int& v : values) v = static_cast<int>(rng() % 50);
    PriorityQueue<int> queue;
    for (int v : values) queue.Push(v);
    std::sort(values.begin(), values.end(), std::greater<>());
    std::vector<int> popped;
    while (queue.Count() > 0) popped.push_back(queue.Pop());
    EXPECT_EQ(popped, values);
}

TEST(PriorityQueue, EmptyPeekGivesTheDefaultAndEmptyPopIsACallerError) {
    PriorityQueue<std::string> queue;
    // Peek gives a default value when empty, which looks the same as a stored empty string; Count
    // tells the two apart, and Pop throws.
    EXPECT_EQ(queue.Peek(), "");
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_THROW(queue.Pop(), std::out_of_range);
    queue.Push("a");
    EXPECT_EQ(queue.Pop(), "a");
    EXPECT_THROW(queue.Pop(), std::out_of_range);
}

TEST(PriorityQueue, UsesTheGivenThreeWayComparison) {
    // Reversed comparison: the smallest comes out first.
    auto reversed = [](int a, int b) { return b <=> a; };
    // The lambda's type goes into the template and the object itself into the constructor.
    PriorityQueue<int, decltype(reversed)> queue(reversed);
    for (int v : {5, 9, 1, 7}) queue.Push(v);
    EXPECT_EQ(queue.Pop(), 1);
    EXPECT_EQ(queue.Pop(), 5);
}

}  // namespace
}  // namespace cb::core
