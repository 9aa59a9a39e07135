// The default animation map every creature starts with: one map, its copies counting nothing (a
// shared count would be written by every thread making creatures), alive for the program's life.

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "domain/creature/Creature.h"
#include "domain/creature/CreatureAnimationMap.h"

namespace cb::domain {
namespace {

TEST(CreatureAnimationMapTest, TheDefaultIsOneMapWhoseCopiesCountNothing) {
    const std::shared_ptr<const CreatureAnimationMap>& first = CreatureAnimationMap::Default();
    ASSERT_NE(first, nullptr);
    const std::shared_ptr<const CreatureAnimationMap> copy = first;
    EXPECT_EQ(copy.get(), CreatureAnimationMap::Default().get());
    EXPECT_EQ(copy.use_count(), 0);
    EXPECT_EQ(copy->Idle(), "Idle");
    EXPECT_EQ(copy->Death(), "Death");
    EXPECT_EQ(copy->Summon(), "Summon");
}

TEST(CreatureAnimationMapTest, ACreatureAndAnotherThreadSeeTheSameUncountedDefault) {
    const CreatureAnimationMap* seen = nullptr;
    std::thread other([&seen] { seen = CreatureAnimationMap::Default().get(); });
    other.join();
    EXPECT_EQ(seen, CreatureAnimationMap::Default().get());
    Creature creature;
    EXPECT_EQ(creature.AnimationMap.get(), seen);
    EXPECT_EQ(creature.AnimationMap.use_count(), 0);
    // Dropping every copy leaves the map as it was.
    creature.AnimationMap.reset();
    EXPECT_EQ(CreatureAnimationMap::Default()->Attack(), "Attack");
}

}  // namespace
}  // namespace cb::domain
