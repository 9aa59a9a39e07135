/*
 * Checks the lifetime of three kinds of singleton: a plain object made on demand, a component that
 * makes its own persistent object, and a component that lives in a scene and is replaced by a
 * newer one. Each kind keeps its current instance in a static slot, and the tests follow when that
 * slot fills and empties. The component kinds run inside a World, where destruction takes effect
 * at EndFrame, so a test ends the frame before it looks at the result. Static counters record the
 * wake and tear-down hooks.
 */
#include <gtest/gtest.h>

#include "core/sceneutils/Singleton.h"
#include "core/sceneutils/SingletonForSceneObject.h"
#include "core/sceneutils/SingletonSceneObjectForScene.h"
#include "platform/engine/World.h"

using namespace cb::core;
using cb::platform::engine::GameObject;
using cb::platform::engine::LoadSceneMode;
using cb::platform::engine::Ref;
using cb::platform::engine::Scene;
using cb::platform::engine::World;

namespace {

// Kept as statics in the component types, so the numbers can still be read after the counted
// instance is destroyed.
struct Counts {
    int Awakes = 0;
    int Destroys = 0;
};

struct Plain : Singleton<Plain> {
    int Value = 0;
};

// The counters are shared by all Host instances, so a duplicate's hooks show up in the same totals
// as the registered one's.
struct Host : SingletonForSceneObject<Host> {
    static inline Counts counts;
    void VantorelAwake() override { ++counts.Awakes; }
    void VantorelOnDestroy() override { ++counts.Destroys; }
};

struct SceneBoss : SingletonSceneObjectForScene<SceneBoss> {
    static inline Counts counts;
    void VantorelAwake() override { ++counts.Awakes; }
    void VantorelOnDestroy() override { ++counts.Destroys; }
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
TEST(SingletonTest, PlainInstanceIsMadeOnceUntilTheSlotIsCleared) {
    EXPECT_FALSE(Plain::IsInstanceCreated());
    Plain::Instance().Value = 5;
    EXPECT_TRUE(Plain::IsInstanceCreated());
    EXPECT_EQ(Plain::Instance().Value, 5);
    // Empties the slot, so the next Instance() builds a new object whose Value is 0 again and not
    // 5.
    Plain::ReloadDomain();
    EXPECT_FALSE(Plain::IsInstanceCreated());
    EXPECT_EQ(Plain::Instance().Value, 0);
    // Leaves the slot empty, as the first expectation of this test needs when the test is run
    // again in the same process.
    Plain::ReloadDomain();
}
#pragma GCC diagnostic pop

class SceneSingletonTest : public ::testing::Test {
protected:
    World world;
    void SetUp() override {
        // Statics outlive the fixture, so the totals of the previous test must be cleared here.
        Host::counts = {};
        SceneBoss::counts = {};
        // Two scenes hold a SceneBoss under different object names, so a test can tell which one
        // owns the slot; the title scene has none.
        world.SceneBuilders().Register("Lobby/Robby", [](World& w, Scene&) { w.CreateGameObject("Boss").AddComponent<SceneBoss>(); });
        world.SceneBuilders().Register("Common/InGame", [](World& w, Scene&) { w.CreateGameObject("Boss2").AddComponent<SceneBoss>(); });
        world.SceneBuilders().Register("Title/Title", [](World&, Scene&) {});
    }
};

TEST_F(SceneSingletonTest, InstanceMakesAPersistentObjectThatWokeOnce) {
    EXPECT_FALSE(Host::IsInstanceCreated());
    Host* host = Host::Instance();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(Host::counts.Awakes, 1);
    EXPECT_EQ(host->GetGameObject().Name(), GameObject::DefaultName);
    EXPECT_TRUE(host->GetGameObject().IsPersistent());
    EXPECT_EQ(Host::Instance(), host);
    EXPECT_EQ(world.PersistentScene().RootCount(), 1);

    // Loading another scene leaves the host in place because its object belongs to the persistent
    // scene.
    world.LoadScene("Title/Title");
    EXPECT_EQ(Host::Instance(), host);
}

TEST_F(SceneSingletonTest, ReleaseThenEndOfFrameEmptiesTheSlot) {
    Host* host = Host::Instance();
    // The Ref can be asked whether its object is gone, which a raw pointer could not answer after
    // EndFrame.
    Ref<GameObject> object(host->GetGameObject());
    host->Release();
    EXPECT_TRUE(Host::IsInstanceCreated());  // until the end of the frame
    world.EndFrame();
    EXPECT_TRUE(object.IsDestroyed());
    EXPECT_EQ(Host::counts.Destroys, 1);
    EXPECT_FALSE(Host::IsInstanceCreated());
    Host* again = Host::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Host::counts.Awakes, 2);
    again->Release();
    world.EndFrame();
}

TEST_F(SceneSingletonTest, ReleaseOnADuplicateDoesNothing) {
    Host* host = Host::Instance();
    Host& duplicate = world.CreateGameObject("Dup").AddComponent<Host>();
    // Waking is passed on to the instance in the slot, so adding the duplicate raises the total to
    // 2 without replacing the host.
    EXPECT_EQ(Host::counts.Awakes, 2);  // the registered one is woken again
    duplicate.Release();
    world.EndFrame();
    EXPECT_EQ(Host::Instance(), host);
    world.Destroy(duplicate.GetGameObject());
    world.EndFrame();
    EXPECT_EQ(Host::counts.Destroys, 1);  // the duplicate's own tear-down ran
    EXPECT_EQ(Host::Instance(), host);
    host->Release();
    world.EndFrame();
}

TEST_F(SceneSingletonTest, NewerSceneInstanceReplacesTheOldWithoutItsTearDown) {
    world.LoadScene("Lobby/Robby");
    SceneBoss* first = SceneBoss::Instance();
    ASSERT_NE(first, nullptr);
    Ref<SceneBoss> firstRef(first);
    Ref<GameObject> firstObject(first->GetGameObject());
    // Additive loading keeps the first scene, so both bosses exist at once and the replacement
    // itself is tested, not an unload.
    world.LoadScene("Common/InGame", LoadSceneMode::Additive);
    SceneBoss* second = SceneBoss::Instance();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetGameObject().Name(), "Boss2");
    world.EndFrame();
    EXPECT_TRUE(firstRef.IsDestroyed());
    EXPECT_FALSE(firstObject.IsDestroyed());  // the object stays
    EXPECT_EQ(SceneBoss::counts.Awakes, 2);
    // The replaced component is destroyed but its VantorelOnDestroy hook is skipped, so clean-up
    // placed in that hook does not run on replacement.
    EXPECT_EQ(SceneBoss::counts.Destroys, 0);
    EXPECT_EQ(SceneBoss::Instance(), second);
}

TEST_F(SceneSingletonTest, UnloadingTheSceneEmptiesTheSlot) {
    // A scene without a boss stays loaded underneath while the additive one is removed.
    world.LoadScene("Title/Title");
    world.LoadScene("Common/InGame", LoadSceneMode::Additive);
    ASSERT_TRUE(SceneBoss::IsInstanceCreated());
    world.UnloadScene("Common/InGame");
    EXPECT_EQ(SceneBoss::counts.Destroys, 1);
    EXPECT_FALSE(SceneBoss::IsInstanceCreated());
    // Unlike Host, a scene singleton is not made on demand: with no instance in a scene the caller
    // gets null.
    EXPECT_EQ(SceneBoss::Instance(), nullptr);
}

}  // namespace
