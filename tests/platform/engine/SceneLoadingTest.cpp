/*
 * Checks how a world loads, replaces and unloads scenes, and how startup hooks run around the
 * first load. The fixture registers three small scenes whose builders write to the same journal as
 * their recorders, so one list shows building, waking and teardown in order. Tests load scenes by
 * address and compare that list, or hold a Ref to see which objects survived. A load outside a
 * frame is complete when the call returns, while one requested from a callback waits for the end
 * of the frame.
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

namespace {

class SceneLoadingTest : public ::testing::Test {
protected:
    World world;
    Journal journal;
    void SetUp() override {
        for (const char* address : {"Title/Title", "Lobby/Robby", "Common/InGame"}) {
            // The address is captured as a pointer to a string literal, so it is still valid when
            // the builder runs, long after the loop has ended.
            world.SceneBuilders().Register(address, [this, address](World& w, Scene&) {
                GameObject& root = w.CreateGameObject(std::string(address) + "Root");
                // The child gets its recorder before the root does, yet the tests expect the root
                // to wake first: waking follows the hierarchy, not the order in which components
                // were added.
                w.CreateGameObject("Child", &root).AddComponent<Recorder>(journal, std::string(address) + "/child");
                root.AddComponent<Recorder>(journal, address);
                // Nothing wakes while the scene is being built.
                journal.push_back(std::string("built ") + address);
            });
        }
    }
};

TEST_F(SceneLoadingTest, SceneObjectsWakeAfterTheSceneIsBuilt) {
    ASSERT_TRUE(world.LoadScene("Title/Title"));
    EXPECT_THAT(journal, ElementsAre("built Title/Title", "Title/Title.Awake", "Title/Title.OnEnable",
                                     "Title/Title/child.Awake", "Title/Title/child.OnEnable"));
    EXPECT_EQ(world.ActiveScene()->Address(), "Title/Title");
}

TEST_F(SceneLoadingTest, SingleModeUnloadsOthersAndKeepsPersistentObjects) {
    world.LoadScene("Title/Title");
    GameObject& keeper = world.CreateGameObject("Keeper");
    keeper.AddComponent<Recorder>(journal, "keeper");
    GameObject& keeperChild = world.CreateGameObject("KeeperChild", &keeper);
    world.DontDestroyOnLoad(keeperChild);  // moves the whole root
    Ref<GameObject> keeperRef(keeper), titleRoot(world.ActiveScene()->Root(0));
    // Additive keeps Title/Title loaded, which gives the single load below two scenes to remove.
    world.LoadScene("Common/InGame", LoadSceneMode::Additive);
    world.Tick(FrameAt(0));
    journal.clear();

    ASSERT_TRUE(world.LoadScene("Lobby/Robby"));
    EXPECT_TRUE(titleRoot.IsDestroyed());
    ASSERT_TRUE(keeperRef);
    EXPECT_TRUE(keeper.IsPersistent());
    EXPECT_TRUE(keeperChild.IsPersistent());
    // The scene that holds persistent objects is not counted among the loaded ones, although the
    // keeper is still alive.
    ASSERT_EQ(world.LoadedScenes().size(), 1u);
    EXPECT_EQ(world.LoadedScenes()[0]->Address(), "Lobby/Robby");
    EXPECT_EQ(world.ActiveScene()->Address(), "Lobby/Robby");
    EXPECT_EQ(world.GetScene("Title/Title"), nullptr);
    // Scenes are torn down in the order they were loaded, one finished before the next. Within a
    // scene OnDisable runs parent first and OnDestroy child first. Both old scenes are gone before
    // the new one is built. The keeper has no entry, so it was neither disabled nor woken again.
    EXPECT_THAT(journal, ElementsAre("Title/Title.OnDisable", "Title/Title/child.OnDisable", "Title/Title/child.OnDestroy",
                                     "Title/Title.OnDestroy", "Common/InGame.OnDisable", "Common/InGame/child.OnDisable",
                                     "Common/InGame/child.OnDestroy", "Common/InGame.OnDestroy", "built Lobby/Robby",
                                     "Lobby/Robby.Awake", "Lobby/Robby.OnEnable", "Lobby/Robby/child.Awake",
                                     "Lobby/Robby/child.OnEnable"));
    journal.clear();
    world.Tick(FrameAt(1));
    // Being alive is not enough: the keeper must also still get its updates after the scene
    // change.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "keeper.Update"), journal.end());
}

TEST_F(SceneLoadingTest, LoadFromACallbackHappensAtEndOfFrame) {
    world.LoadScene("Title/Title");
    auto* title = world.ActiveScene()->Root(0)->GetComponent<Recorder>();
    title->OnUpdateDo = [&](Recorder& self) {
        self.OnUpdateDo = nullptr;
        // True means here that the request was accepted. The active scene is still the old one and
        // changes only when the tick finishes.
        EXPECT_TRUE(world.LoadScene("Lobby/Robby"));
        EXPECT_EQ(world.ActiveScene()->Address(), "Title/Title");
    };
    world.Tick(FrameAt(0));
    EXPECT_EQ(world.ActiveScene()->Address(), "Lobby/Robby");
}

TEST_F(SceneLoadingTest, UnknownAddressIsRefusedWithALogLine) {
    cb::log::LogCapture logs;
    EXPECT_FALSE(world.LoadScene("Nowhere/Scene"));
    EXPECT_EQ(logs.Count(cb::log::Level::Error, "[World] No scene is registered at \"Nowhere/Scene\""), 1);
    // A refused load changes nothing, so the scene that a new world starts with stays active.
    EXPECT_EQ(world.ActiveScene()->Address(), World::InitialSceneName);
}

TEST_F(SceneLoadingTest, UnloadDestroysTheScenesObjectsButNotTheLastScene) {
    cb::log::LogCapture logs;
    world.LoadScene("Title/Title");
    world.LoadScene("Lobby/Robby", LoadSceneMode::Additive);
    Ref<GameObject> lobbyRoot(world.GetScene("Lobby/Robby")->Root(0));
    EXPECT_TRUE(world.UnloadScene("Lobby/Robby"));
    // No tick has run since the unload, so outside a frame the objects are destroyed within the
    // call.
    EXPECT_TRUE(lobbyRoot.IsDestroyed());
    EXPECT_EQ(world.ActiveScene()->Address(), "Title/Title");
    // Refused because it is the only scene left. The call after it is refused because that scene
    // is no longer loaded.
    EXPECT_FALSE(world.UnloadScene("Title/Title"));
    EXPECT_FALSE(world.UnloadScene("Lobby/Robby"));
    EXPECT_EQ(world.LoadedScenes().size(), 1u);
}

TEST_F(SceneLoadingTest, SceneLoadedListenersHearEachLoad) {
    std::vector<std::string> heard;
    int id = world.AddSceneLoadedListener([&](Scene& s, LoadSceneMode m) {
        heard.push_back(s.Address() + ":" + std::string(LoadSceneModeName(m)));
    });
    world.LoadScene("Title/Title");
    world.LoadScene("Lobby/Robby", LoadSceneMode::Additive);
    world.RemoveSceneLoadedListener(id);
    // Comes after the listener was removed, so it must not show up in the list.
    world.LoadScene("Common/InGame");
    EXPECT_THAT(heard, ElementsAre("Title/Title:Single", "Lobby/Robby:Additive"));
}

TEST_F(SceneLoadingTest, DuplicateRegistrationIsACallerFault) {
    // SetUp has already registered this address, and a second builder for it throws.
    EXPECT_THROW(world.SceneBuilders().Register("Title/Title", [](World&, Scene&) {}), std::logic_error);
}

TEST(StartupHooksTest, StagesRunAroundTheFirstSceneLoad) {
    World world;
    std::vector<std::string> order;
    world.SceneBuilders().Register("First", [&](World& w, Scene&) {
        // Only persistent roots are counted, so the expected 1 shows that the "Host" object from
        // the BeforeSceneLoad hook exists before the scene is built.
        order.push_back("build First; objects before: " + std::to_string(w.PersistentScene().RootCount()));
    });
    // Registered out of stage order on purpose.
    world.Hooks().Register(StartupStage::AfterSceneLoad, "after", [&](World& w) {
        order.push_back("after, active " + w.ActiveScene()->Address());
    });
    // The expected count of 0 shows that this stage runs before any hook or scene has created an
    // object.
    world.Hooks().Register(StartupStage::SubsystemRegistration, "reset", [&](World& w) {
        order.push_back("reset, objects " + std::to_string(w.ActiveScene()->RootCount() + w.PersistentScene().RootCount()));
    });
    world.Hooks().Register(StartupStage::BeforeSceneLoad, "host", [&](World& w) {
        order.push_back("before");
        w.DontDestroyOnLoad(w.CreateGameObject("Host"));
    });
    // The exception is logged with the stage and hook name and then dropped; the scene load and
    // the later stage still go ahead.
    world.Hooks().Register(StartupStage::BeforeSceneLoad, "throws", [](World&) { throw std::runtime_error("bad hook"); });
    cb::log::LogCapture logs;
    EXPECT_TRUE(world.Start("First"));
    EXPECT_THAT(order, ElementsAre("reset, objects 0", "before", "build First; objects before: 1", "after, active First"));
    EXPECT_EQ(logs.Count(cb::log::Level::Error, "[StartupHooks] BeforeSceneLoad hook \"throws\" failed: bad hook"), 1);
    // A world can be started only once, even with the same scene address.
    EXPECT_THROW(world.Start("First"), std::logic_error);
}

TEST(StartupHooksTest, StageNamesRoundTrip) {
    for (auto stage : {StartupStage::SubsystemRegistration, StartupStage::BeforeSceneLoad, StartupStage::AfterSceneLoad})
        EXPECT_EQ(StartupStageFromName(StartupStageName(stage)), stage);
    // Names are matched by exact case, and an unknown name gives an empty optional instead of an
    // exception.
    EXPECT_FALSE(StartupStageFromName("subsystemregistration").has_value());
}

}  // namespace
