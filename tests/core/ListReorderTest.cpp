/*
 * Checks that moving picked items to the front yields a new list and leaves the source unchanged.
 */
#include "core/collections/ListReorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cb::core {
namespace {

TEST(ListReorder, MovesPickedItemsToTheFrontKeepingBothOrders) {
    const std::vector<std::string> items{"a", "b", "c", "d"};
    int calls = 0;
    // The predicate is asked twice about an item, so it should answer the same both times; here b,
    // d are followed by a, c.
    auto picked = ListReorder::MoveToFront(items, [&](const std::string& s) {
        ++calls;
        return s == "b" || s == "d";
    });
    EXPECT_EQ(picked, (std::vector<std::string>{"b", "d", "a", "c"}));
    EXPECT_EQ(calls, 8);  // twice per item
    EXPECT_EQ(items, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(ListReorder::MoveToFront(items, [](const std::string&) { return false; }), items);
    EXPECT_TRUE(ListReorder::MoveToFront(std::vector<int>{}, [](int) { return true; }).empty());
}

}  // namespace
}  // namespace cb::core
