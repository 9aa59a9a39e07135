// Creature ids: unique in the process whichever thread makes the creature, and in making order
// on each thread (a battle's log and marks tell its creatures apart by them).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include "domain/creature/Creature.h"

namespace cb::domain {
namespace {

// The ids of `count` creatures made one after another on the calling thread.
std::vector<int64_t> MakeIds(int count) {
    std::vector<int64_t> ids;
    for (int i = 0; i < count; ++i) {
        Creature creature;
        ids.push_back(creature.InstanceId());
    }
    return ids;
}

TEST(CreatureInstanceIdTest, OneThreadNumbersItsCreaturesInMakingOrder) {
    const std::vector<int64_t> ids = MakeIds(3000);
    ASSERT_EQ(ids.size(), 3000u);
    EXPECT_GT(ids.front(), 0);
    // Mostly one after another: other threads' creatures (other tests of this process) may have
    // taken the ids after a run of this thread's.
    size_t steps = 0;
    for (size_t i = 1; i < ids.size(); ++i) {
        ASSERT_GT(ids[i], ids[i - 1]) << "at " << i;
        if (ids[i] == ids[i - 1] + 1) ++steps;
    }
    EXPECT_GE(steps, ids.size() - 10);
}

TEST(CreatureInstanceIdTest, ThreadsMakingCreaturesAtOnceNeverShareAnId) {
    constexpr int kThreads = 6;
    // More creatures per thread than one block of ids, so that every thread comes back for more
    // while the others are taking theirs.
    constexpr int kEach = 2500;
    std::vector<std::vector<int64_t>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back([&ids, t] { ids[t] = MakeIds(kEach); });
    for (auto& thread : threads) thread.join();
    std::set<int64_t> all;
    for (const auto& mine : ids) {
        ASSERT_EQ(mine.size(), static_cast<size_t>(kEach));
        EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end()));
        EXPECT_EQ(std::adjacent_find(mine.begin(), mine.end()), mine.end());
        EXPECT_GT(mine.front(), 0);
        all.insert(mine.begin(), mine.end());
    }
    EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kEach));
    // The calling thread's own creatures are new ids too.
    for (const int64_t id : MakeIds(5)) EXPECT_FALSE(all.count(id)) << id;
}

}  // namespace
}  // namespace cb::domain
