/*
 * Fixes the order in which a world calls its components and the moment at which changes to the
 * object tree take effect. The fixture tests build a few objects, act on them and compare the
 * journal with an exact list, often clearing it first to drop entries from the set-up. A frame
 * runs pending starts, fixed steps, updates and late updates, and then the deferred work such as
 * destroying and quitting. EndFrame does that last part alone, for tests that need no callbacks.
 * The final tests cover transforms and the current world.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "tests/platform/engine/Recorder.h"

using namespace cb::platform::engine;
using cb::platform::engine::test::FrameAt;
using cb::platform::engine::test::Journal;
using cb::platform::engine::test::Recorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class WorldTest : public ::testing::Test {
protected:
    World world;
    Journal journal;
    int64_t frame = 0;
    // Each call moves on by one frame, beginning at 0. With the default of no fixed steps,
    // FixedUpdate shows up only in tests that ask for it.
    void Tick(int fixedSteps = 0) { world.Tick(FrameAt(frame++), fixedSteps); }
};

TEST_F(WorldTest, AwakeAndOnEnableRunAtAddStartBeforeFirstUpdate) {
    GameObject& go = world.CreateGameObject("A");
    go.AddComponent<Recorder>(journal, "a");
    go.AddComponent<Recorder>(journal, "b");
    // No tick has run yet: on an active object both calls happen inside AddComponent, so a is
    // fully awake before b is added.
    EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"));
    journal.clear();
    Tick(1);
    // Start comes before even the first fixed step. Each phase visits both components before the
    // next phase begins, and the second tick shows that Start is not repeated.
    EXPECT_THAT(journal, ElementsAre("a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update",
                                     "a.LateUpdate", "b.LateUpdate"));
    journal.clear();
    Tick();
    EXPECT_THAT(journal, ElementsAre("a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"));
}

TEST_F(WorldTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    GameObject& go = world.CreateGameObject("Spawner");
    auto& spawner = go.AddComponent<Recorder>(journal, "s");
    Tick();
    spawner.OnUpdateDo = [&](Recorder& self) {
        self.OnUpdateDo = nullptr;
        world.CreateGameObject("Child").AddComponent<Recorder>(journal, "c");
    };
    journal.clear();
    Tick();  // frame in which the child is made
    // The child wakes at once, in the middle of the spawner's update, but gets no Update or
    // LateUpdate in this frame because it has not started. Its Start opens the next frame, ahead
    // of all updates.
    EXPECT_THAT(journal, ElementsAre("s.Update", "c.Awake", "c.OnEnable", "s.LateUpdate"));
    journal.clear();
    Tick();
    EXPECT_THAT(journal, ElementsAre("c.Start", "s.Update", "c.Update", "s.LateUpdate", "c.LateUpdate"));
}

TEST_F(WorldTest, ObjectCreatedDuringFixedUpdateStartsBeforeThatFramesUpdate) {
    auto& r = world.CreateGameObject("P").AddComponent<Recorder>(journal, "p");
    Tick();
    r.OnFixedDo = [&](Recorder& self) {
        self.OnFixedDo = nullptr;
        world.CreateGameObject("Q").AddComponent<Recorder>(journal, "q");
    };
    journal.clear();
    Tick(1);
    // Starts are handled again between the fixed steps and Update, so q starts and updates in the
    // frame that made it. It gets no FixedUpdate, as the only fixed step was already under way.
    EXPECT_THAT(journal, ElementsAre("p.FixedUpdate", "q.Awake", "q.OnEnable", "q.Start", "p.Update", "q.Update",
                                     "p.LateUpdate", "q.LateUpdate"));
}

TEST_F(WorldTest, ComponentsMadeInStartStartInTheSamePass) {
    auto& r = world.CreateGameObject("P").AddComponent<Recorder>(journal, "p");
    // The pass over pending starts also picks up components added while it runs. Otherwise q would
    // miss its first Update in this frame.
    r.OnStartDo = [&](Recorder&) { world.CreateGameObject("Q").AddComponent<Recorder>(journal, "q"); };
    Tick();
    EXPECT_THAT(journal, ElementsAre("p.Awake", "p.OnEnable", "p.Start", "q.Awake", "q.OnEnable", "q.Start", "p.Update",
                                     "q.Update", "p.LateUpdate", "q.LateUpdate"));
}

TEST_F(WorldTest, InactiveObjectWakesOnlyWhenActivated) {
    GameObject& go = world.CreateGameObject("A");
    go.SetActive(false);
    // On an inactive object even Awake is held back, and the tick skips the component entirely.
    go.AddComponent<Recorder>(journal, "a");
    Tick();
    EXPECT_THAT(journal, IsEmpty());
    go.SetActive(true);
    // Activation wakes the component within the SetActive call, without waiting for a tick.
    EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable"));
}

TEST_F(WorldTest, DisabledComponentAwakesButWaitsForEnableToStart) {
    GameObject& go = world.CreateGameObject("A");
    // The object is switched off first so that the component can be disabled before it wakes. On
    // an active object, AddComponent would already have run OnEnable.
    go.SetActive(false);
    auto& r = go.AddComponent<Recorder>(journal, "a");
    r.SetEnabled(false);
    go.SetActive(true);
    Tick();
    // Awake needs only an active object; OnEnable, Start and the updates also need the component
    // to be enabled.
    EXPECT_THAT(journal, ElementsAre("a.Awake"));
    journal.clear();
    r.SetEnabled(true);
    Tick();
    EXPECT_THAT(journal, ElementsAre("a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"));
}

TEST_F(WorldTest, ComponentDisabledBeforeItsStartStartsAfterReEnable) {
    auto& r = world.CreateGameObject("A").AddComponent<Recorder>(journal, "a");
    // Disabled after waking but before its first tick, while Start is still pending. The tick must
    // pass over that start without losing it, so that it can run after the component is enabled
    // again.
    r.SetEnabled(false);
    Tick();
    EXPECT_FALSE(r.HasStarted());
    journal.clear();
    r.SetEnabled(true);
    Tick();
    EXPECT_THAT(journal, ElementsAre("a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"));
}

TEST_F(WorldTest, DeactivatingParentDisablesChildrenCallbacks) {
    GameObject& parent = world.CreateGameObject("P");
    GameObject& child = world.CreateGameObject("C", &parent);
    GameObject& grandchild = world.CreateGameObject("G", &child);
    parent.AddComponent<Recorder>(journal, "p");
    child.AddComponent<Recorder>(journal, "c");
    grandchild.AddComponent<Recorder>(journal, "g");
    Tick();
    journal.clear();

    parent.SetActive(false);
    EXPECT_THAT(journal, ElementsAre("p.OnDisable", "c.OnDisable", "g.OnDisable"));
    // ActiveSelf is the object's own switch, which the parent does not touch. ActiveInHierarchy
    // also depends on the ancestors.
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    journal.clear();
    Tick(1);
    EXPECT_THAT(journal, IsEmpty());

    // A child switched off on its own stays off when the parent comes back.
    child.SetActive(false);
    parent.SetActive(true);
    // The grandchild is silent too: its own switch is on, but its parent is still off. Switching
    // the child off under an inactive parent adds no second OnDisable.
    EXPECT_THAT(journal, ElementsAre("p.OnEnable"));
    journal.clear();
    Tick();
    EXPECT_THAT(journal, ElementsAre("p.Update", "p.LateUpdate"));
}

TEST_F(WorldTest, DestroyIsDeferredToEndOfFrameDisableThenDestroyChildrenFirst) {
    GameObject& parent = world.CreateGameObject("P");
    GameObject& child = world.CreateGameObject("C", &parent);
    auto& p = parent.AddComponent<Recorder>(journal, "p");
    child.AddComponent<Recorder>(journal, "c");
    Tick();
    // Taken while the objects are alive, to show later that handles to objects and to components
    // both expire.
    Ref<GameObject> parentRef(parent), childRef(child);
    Ref<Recorder> pRef(p);
    journal.clear();

    p.OnUpdateDo = [&](Recorder& self) { world.Destroy(self.GetGameObject()); };
    Tick();
    // Still updated and late-updated in the frame of the call; torn down after LateUpdate.
    EXPECT_THAT(journal, ElementsAre("p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate", "p.OnDisable", "c.OnDisable",
                                     "c.OnDestroy", "p.OnDestroy"));
    // From here on only the handles may be asked; parent, child and p refer to objects that no
    // longer exist.
    EXPECT_TRUE(parentRef.IsDestroyed());
    EXPECT_TRUE(childRef.IsDestroyed());
    EXPECT_TRUE(pRef.IsDestroyed());
    EXPECT_EQ(parentRef.Get(), nullptr);
    EXPECT_EQ(world.ActiveScene()->RootCount(), 0);
}

TEST_F(WorldTest, DestroyedObjectStaysUsableUntilEndOfFrame) {
    GameObject& go = world.CreateGameObject("A");
    Ref<GameObject> ref(go);
    // Outside a frame as well, Destroy only marks the object. References and handles stay usable
    // until EndFrame does the teardown.
    world.Destroy(go);
    EXPECT_TRUE(go.IsDestroyPending());
    EXPECT_FALSE(ref.IsDestroyed());
    EXPECT_EQ(ref.Get(), &go);
    world.EndFrame();
    EXPECT_TRUE(ref.IsDestroyed());
}

TEST_F(WorldTest, OnDestroyOnlyForComponentsThatWoke) {
    GameObject& go = world.CreateGameObject("A");
    go.SetActive(false);
    go.AddComponent<Recorder>(journal, "a");
    // The object was never active, so its component never woke and has no Awake for OnDestroy to
    // answer.
    world.Destroy(go);
    Tick();
    EXPECT_THAT(journal, IsEmpty());
}

TEST_F(WorldTest, DestroyingAComponentLeavesTheObject) {
    GameObject& go = world.CreateGameObject("A");
    auto& a = go.AddComponent<Recorder>(journal, "a");
    go.AddComponent<Recorder>(journal, "b");
    Tick();
    journal.clear();
    world.Destroy(a);
    world.EndFrame();
    // An enabled component is disabled before it is destroyed, and its neighbour on the same
    // object gets no callback.
    EXPECT_THAT(journal, ElementsAre("a.OnDisable", "a.OnDestroy"));
    ASSERT_EQ(go.GetComponents<Recorder>().size(), 1u);
    EXPECT_EQ(go.GetComponent<Recorder>()->Tag(), "b");
}

TEST_F(WorldTest, TransformCannotBeDestroyed) {
    cb::log::LogCapture logs;
    GameObject& go = world.CreateGameObject("A");
    world.Destroy(go.GetTransform());
    world.EndFrame();
    // The request is turned down with one error line instead of an exception, and the transform
    // stays the same instance.
    EXPECT_EQ(go.GetComponent<Transform>(), &go.GetTransform());
    EXPECT_EQ(logs.Count(cb::log::Level::Error, "[World]"), 1);
}

TEST_F(WorldTest, DestroyFromOnDestroyIsHandledInTheSameEndOfFrame) {
    GameObject& a = world.CreateGameObject("A");
    GameObject& b = world.CreateGameObject("B");
    auto& ra = a.AddComponent<Recorder>(journal, "a");
    b.AddComponent<Recorder>(journal, "b");
    Ref<GameObject> bRef(b);
    // This request arrives while the teardown is already running. The world must keep working
    // through requests until none are left, or b would outlive this EndFrame.
    ra.OnDestroyDo = [&](Recorder&) { world.Destroy(b); };
    world.Destroy(a);
    world.EndFrame();
    EXPECT_TRUE(bRef.IsDestroyed());
}

TEST_F(WorldTest, ThrowingCallbackIsLoggedAndOthersStillRun) {
    cb::log::LogCapture logs;
    auto& a = world.CreateGameObject("A").AddComponent<Recorder>(journal, "a");
    world.CreateGameObject("B").AddComponent<Recorder>(journal, "b");
    a.OnUpdateDo = [](Recorder&) { throw std::runtime_error("boom"); };
    Tick();
    // The log line names the callback and the object. The exception is caught for each component
    // separately, so b, which comes later in the same walk, is still updated.
    EXPECT_EQ(logs.Count(cb::log::Level::Error, "[World] Update on \"A\" failed: boom"), 1);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "b.Update"), journal.end());
}

TEST_F(WorldTest, ApplicationEventsReachEnabledComponentsOnActiveObjects) {
    world.CreateGameObject("A").AddComponent<Recorder>(journal, "a");
    auto& b = world.CreateGameObject("B").AddComponent<Recorder>(journal, "b");
    GameObject& c = world.CreateGameObject("C");
    c.AddComponent<Recorder>(journal, "c");
    // c is switched off through its object and b through its own flag; either one is enough to be
    // left out. The journal is cleared afterwards to drop their OnDisable entries.
    c.SetActive(false);
    b.SetEnabled(false);
    journal.clear();
    // Application events are delivered within the call, so no tick is needed before the check.
    world.SendApplicationPause(true);
    world.SendApplicationFocus(false);
    world.SendApplicationPause(false);
    EXPECT_THAT(journal, ElementsAre("a.Pause(true)", "a.Focus(false)", "a.Pause(false)"));
}

// A walk begun from inside another (an update that sends an application event) visits every
// component, and the outer walk goes on over all of its own, each frame after too.
TEST_F(WorldTest, AWalkInsideAnUpdateLeavesTheUpdatesWalkWhole) {
    auto& a = world.CreateGameObject("A").AddComponent<Recorder>(journal, "a");
    world.CreateGameObject("B").AddComponent<Recorder>(journal, "b");
    world.CreateGameObject("C").AddComponent<Recorder>(journal, "c");
    Tick();
    // The inner walk begins while the update walk is still at its first component, so b and c get
    // the focus event before their own Update.
    a.OnUpdateDo = [this](Recorder&) { world.SendApplicationFocus(true); };
    for (int i = 0; i < 2; ++i) {
        journal.clear();
        Tick();
        EXPECT_THAT(journal, ElementsAre("a.Update", "a.Focus(true)", "b.Focus(true)", "c.Focus(true)", "b.Update", "c.Update",
                                         "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"));
    }
}

// The persistent scene is visited first for events and torn down last.
TEST_F(WorldTest, QuitSendsQuitThenTearsDownEverything) {
    GameObject& a = world.CreateGameObject("A");
    a.AddComponent<Recorder>(journal, "a");
    world.DontDestroyOnLoad(a);
    world.CreateGameObject("B").AddComponent<Recorder>(journal, "b");
    Tick();
    journal.clear();
    world.Quit();
    EXPECT_TRUE(world.HasQuit());
    // Every Quit call comes before the first OnDisable, so all objects still exist when components
    // hear of it. Outside a frame the whole teardown is done before Quit returns.
    EXPECT_THAT(journal, ElementsAre("a.Quit", "b.Quit", "b.OnDisable", "b.OnDestroy", "a.OnDisable", "a.OnDestroy"));
}

TEST_F(WorldTest, QuitFromACallbackHappensAtEndOfFrame) {
    auto& a = world.CreateGameObject("A").AddComponent<Recorder>(journal, "a");
    Tick();
    a.OnUpdateDo = [&](Recorder&) { world.Quit(); };
    journal.clear();
    Tick();
    // The current frame runs to its end, LateUpdate included, before the Quit callback and the
    // teardown.
    EXPECT_THAT(journal, ElementsAre("a.Update", "a.LateUpdate", "a.Quit", "a.OnDisable", "a.OnDestroy"));
}

TEST_F(WorldTest, ReparentingUnderInactiveParentDisables) {
    GameObject& off = world.CreateGameObject("Off");
    off.SetActive(false);
    GameObject& go = world.CreateGameObject("A");
    go.AddComponent<Recorder>(journal, "a");
    journal.clear();
    go.SetParent(&off);
    // Moving under an inactive parent disables the component at once, although the object's own
    // switch was not touched.
    EXPECT_THAT(journal, ElementsAre("a.OnDisable"));
    EXPECT_EQ(off.Child(0), &go);
    // Only the new parent is still a root, since the moved object left the scene's root list.
    EXPECT_EQ(world.ActiveScene()->RootCount(), 1);
    // Would close a loop, because go is already a child of off.
    EXPECT_THROW(off.SetParent(&go), std::logic_error);
}

TEST_F(WorldTest, ChildOrderAndSiblingIndex) {
    GameObject& p = world.CreateGameObject("P");
    GameObject& a = world.CreateGameObject("A", &p);
    GameObject& b = world.CreateGameObject("B", &p);
    GameObject& c = world.CreateGameObject("C", &p);
    // Moves the last child to the front and shifts the others along: A, B, C becomes C, A, B, so B
    // goes from index 1 to 2.
    c.SetSiblingIndex(0);
    EXPECT_EQ(p.Child(0), &c);
    EXPECT_EQ(p.Child(1), &a);
    EXPECT_EQ(p.Child(2), &b);
    EXPECT_EQ(b.SiblingIndex(), 2);
    // An index past the last child gives null instead of throwing.
    EXPECT_EQ(p.Child(3), nullptr);
}

TEST_F(WorldTest, InstantiateCopiesTreeAndNamesRootClone) {
    GameObject& original = world.CreateGameObject("Panel");
    original.GetTransform().SetLocalPosition({1, 2, 0});
    original.AddComponent<Recorder>(journal, "o");
    GameObject& child = world.CreateGameObject("Header", &original);
    // Switched off before its recorder is added, so that component never wakes, neither here nor
    // in the copy.
    child.SetActive(false);
    child.AddComponent<Recorder>(journal, "h");
    journal.clear();

    GameObject& copy = world.Instantiate(original);
    EXPECT_EQ(copy.Name(), "Panel(Clone)");
    ASSERT_EQ(copy.ChildCount(), 1);
    EXPECT_EQ(copy.Child(0)->Name(), "Header");
    EXPECT_FALSE(copy.Child(0)->ActiveSelf());
    EXPECT_EQ(copy.GetTransform().LocalPosition(), (cb::Vector3{1, 2, 0}));
    EXPECT_NE(copy.GetComponent<Recorder>(), original.GetComponent<Recorder>());
    // The apostrophe comes from Recorder's copy constructor and shows that the copy woke, not the
    // original. The copied child is inactive like its source, so it has no entry.
    EXPECT_THAT(journal, ElementsAre("o'.Awake", "o'.OnEnable"));
}

// Derives from Component directly and not through CloneableComponent, which leaves Instantiate
// without a way to copy it.
class Plain : public Component {};

TEST_F(WorldTest, InstantiateOfUncopyableComponentThrowsAndMakesNothing) {
    GameObject& original = world.CreateGameObject("X");
    original.AddComponent<Plain>();
    EXPECT_THROW(world.Instantiate(original), std::logic_error);
    // The one root is the original, so the failed call left no partial copy in the scene.
    EXPECT_EQ(world.ActiveScene()->RootCount(), 1);
}

TEST_F(WorldTest, GetComponentInChildrenSkipsInactiveUnlessAsked) {
    GameObject& root = world.CreateGameObject("R");
    GameObject& off = world.CreateGameObject("Off", &root);
    GameObject& below = world.CreateGameObject("Below", &off);
    GameObject& on = world.CreateGameObject("On", &root);
    below.AddComponent<Recorder>(journal, "below");
    on.AddComponent<Recorder>(journal, "on");
    off.SetActive(false);
    // The search meets Off before On, but skips Off and what lies below it. With true, the same
    // order finds "below" first.
    EXPECT_EQ(root.GetComponentInChildren<Recorder>()->Tag(), "on");
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(true)->Tag(), "below");
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>().size(), 1u);
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true).size(), 2u);
    // Below is switched on itself but sits under an inactive object, so a search that starts at
    // Off finds nothing and returns null.
    EXPECT_EQ(off.GetComponentInChildren<Recorder>(), nullptr);
}

TEST(TransformTest, WorldPositionComposesParentRotationAndScale) {
    World world;
    GameObject& parent = world.CreateGameObject("P");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalEulerAngles({0, 0, 90});
    parent.GetTransform().SetLocalScale({2, 2, 1});
    GameObject& child = world.CreateGameObject("C", &parent);
    child.GetTransform().SetLocalPosition({1, 0, 0});
    // (1,0) scaled to (2,0), turned 90 degrees to (0,2), moved by (10,0).
    cb::Vector3 p = child.GetTransform().Position();
    // Compared with a tolerance because a turn of 90 degrees is not exact in floating point.
    EXPECT_NEAR(p.x, 10.0f, 1e-5);
    EXPECT_NEAR(p.y, 2.0f, 1e-5);
    // Setting the world position runs the same steps backwards: (10,4) less (10,0) is (0,4),
    // turned back to (4,0), and halved by the scale to (2,0).
    child.GetTransform().SetPosition({10, 4, 0});
    EXPECT_NEAR(child.GetTransform().LocalPosition().x, 2.0f, 1e-5);
    EXPECT_NEAR(child.GetTransform().LocalPosition().y, 0.0f, 1e-5);
    EXPECT_EQ(child.GetTransform().Parent(), &parent.GetTransform());
}

TEST(WorldCurrentTest, FirstWorldBindsItselfAndUnbindsOnDestruction) {
    // Needs a clean start: a world still alive from elsewhere would be bound already, and the
    // first one made here would not become current.
    ASSERT_EQ(World::Current(), nullptr);
    {
        World a;
        // Finds a already bound and leaves it so. Locals are destroyed in reverse order, so b goes
        // first and the null after the block comes from the end of a.
        World b;
        EXPECT_EQ(World::Current(), &a);
    }
    EXPECT_EQ(World::Current(), nullptr);
}

}  // namespace
