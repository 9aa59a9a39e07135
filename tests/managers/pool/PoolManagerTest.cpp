/*
 * Drives a PoolManager over a bare World through Pop, Push, Create and Clear, and checks which
 * object comes back, where it hangs in the hierarchy and how many stay idle. The fixture supplies
 * one inactive template, and a pool is found by that object's identity, so two templates of one
 * name get two pools. Destruction is checked only after world.EndFrame(), when a Ref to the object
 * has gone empty.
 */
#include <gtest/gtest.h>

#include "core/pool/Poolable.h"
#include "managers/pool/PoolManager.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"

namespace cb::managers {
namespace {

class PoolManagerTest : public ::testing::Test {
protected:
    platform::engine::World world;
    PoolManager pools{&world};
    log::LogCapture logs;
    // The initializer runs MakeTemplate, which uses world, so world has to stay declared above
    // this member.
    platform::engine::GameObject& templ = MakeTemplate("Spark");
    platform::engine::GameObject& MakeTemplate(const std::string& name) {
        platform::engine::GameObject& go = world.CreateGameObject(name);
        go.SetActive(false);
        return go;
    }
    void SetUp() override { pools.Initialize(); }
};

TEST_F(PoolManagerTest, FirstPopMakesThePoolAndEachPopWithoutPushMakesAnother) {
    core::Poolable* a = pools.Pop(&templ, nullptr);
    core::Poolable* b = pools.Pop(&templ, nullptr);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(pools.PoolCount(), 1u);
    EXPECT_EQ(a->GetGameObject().Name(), "Spark");
    EXPECT_TRUE(a->GetGameObject().ActiveSelf());
    EXPECT_TRUE(a->IsUsing());
    // No parent: under the pool's root, "@Spark_Root" below "@Pool".
    platform::engine::GameObject* poolRoot = a->GetGameObject().Parent();
    ASSERT_NE(poolRoot, nullptr);
    EXPECT_EQ(poolRoot->Name(), "@Spark_Root");
    EXPECT_EQ(poolRoot->Parent(), pools.Root());
    pools.Push(a);
    EXPECT_FALSE(a->GetGameObject().ActiveSelf());
    EXPECT_FALSE(a->IsUsing());
    EXPECT_EQ(pools.Pop(&templ, nullptr), a);  // last pushed, first taken
}

TEST_F(PoolManagerTest, PoolsAreKeyedByTemplateNotByName) {
    platform::engine::GameObject& twin = MakeTemplate("Spark");
    // The twin carries its own Poolable with time 2, so reading 2 from the popped object shows it
    // was copied from the twin and not from the first "Spark".
    twin.AddComponent<core::Poolable>().time = 2.0f;
    core::Poolable* fromFirst = pools.Pop(&templ, nullptr);
    core::Poolable* fromTwin = pools.Pop(&twin, nullptr);
    EXPECT_EQ(pools.PoolCount(), 2u);
    EXPECT_FLOAT_EQ(fromTwin->time, 2.0f);
    pools.Push(fromFirst);
    pools.Push(fromTwin);
    EXPECT_EQ(pools.IdleCount(templ), 1u);
    EXPECT_EQ(pools.IdleCount(twin), 1u);
    EXPECT_EQ(pools.Pop(&twin, nullptr), fromTwin);
    EXPECT_EQ(pools.GetOriginal("Spark"), &templ);  // the first pool of that name
    EXPECT_EQ(pools.GetOriginal("Nothing"), nullptr);
}

TEST_F(PoolManagerTest, ARenamedObjectStillFindsItsPoolAndAStrangerIsDestroyed) {
    core::Poolable* a = pools.Pop(&templ, nullptr);
    a->GetGameObject().SetName("Renamed");
    pools.Push(a);
    EXPECT_EQ(pools.IdleCount(templ), 1u);
    // The stranger has the template's name and a Poolable but never came out of a pool. Push
    // destroys it, and the idle count stays at 1.
    platform::engine::GameObject& stranger = world.CreateGameObject("Spark");
    core::Poolable& p = stranger.AddComponent<core::Poolable>();
    platform::engine::Ref<platform::engine::GameObject> ref(stranger);
    pools.Push(&p);
    world.EndFrame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(pools.IdleCount(templ), 1u);
}

TEST_F(PoolManagerTest, ClearDestroysIdleObjectsAndForgetsObjectsInUse) {
    pools.Create(templ, 3);
    EXPECT_EQ(pools.IdleCount(templ), 3u);
    core::Poolable* inUse = pools.Pop(&templ, nullptr);
    platform::engine::GameObject& holder = world.CreateGameObject("Holder");
    // Moved out from under the pool's root, the object outlives Clear, and the Ref below can still
    // be taken from it.
    inUse->GetGameObject().SetParent(&holder);
    pools.Clear();
    world.EndFrame();
    EXPECT_EQ(pools.PoolCount(), 0u);
    EXPECT_EQ(pools.Root()->ChildCount(), 0);
    platform::engine::Ref<platform::engine::GameObject> ref(inUse->GetGameObject());
    pools.Push(inUse);  // no pool any more: destroyed
    world.EndFrame();
    EXPECT_FALSE(ref);
}

TEST_F(PoolManagerTest, NullsAreLoggedErrors) {
    EXPECT_EQ(pools.Pop(nullptr, nullptr), nullptr);
    pools.Push(nullptr);
    // Each null call logs its own message once, and neither one throws.
    EXPECT_EQ(logs.Count(log::Level::Error, "PoolManager original Null Error"), 1);
    EXPECT_EQ(logs.Count(log::Level::Error, "Pool poolable Null Error"), 1);
}

}  // namespace
}  // namespace cb::managers
