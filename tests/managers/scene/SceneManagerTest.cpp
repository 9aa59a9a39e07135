/*
 * Drives SceneManager through whole scene changes in the fixture's world, with fake assets and
 * covers that finish at once. A change waits for its turn in a queue, puts up a cover and loads;
 * its task then completes with the cover still up, and RevealEntry lets the cover lift and the
 * queue go idle. Frames advance by hand, so a test that needs the end of a successful change asks
 * for the reveal and then runs frames. The iris is a separate cover, for transitions inside a
 * scene, with flags of its own.
 */
#include "managers/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "managers/pool/PoolManager.h"
#include "managers/scene/ISceneTransition.h"
#include "managers/tutorial/ITutorialFlowService.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/base/Log.h"
#include "platform/di/Container.h"
#include "platform/engine/Component.h"
#include "services/contracts/RunServices.h"
#include "services/locator/GameServices.h"
#include "tests/fixtures/UiFrameworkFakes.h"
#include "tests/fixtures/assets/AssetFixture.h"

namespace cb::managers {
namespace {

using platform::async::Task;
using platform::engine::GameObject;

// A cover that covers and reveals at once and counts what it was asked.
class TestCover final : public platform::engine::Component, public ISceneTransition {
public:
    Event<>& OnCovered() override { return covered_; }
    Event<>& OnRevealed() override { return revealed_; }
    bool IsCovering() const override { return covering_; }
    // The flag is set before the event is raised, so a listener that asks IsCovering sees the new
    // state. The event fires inside this call; code that subscribes afterwards has missed it and
    // must look at the flag.
    void Cover() override {
        ++Covers;
        covering_ = true;
        covered_.Raise();
    }
    void Reveal() override {
        ++Reveals;
        covering_ = false;
        revealed_.Raise();
    }
    // These count calls, not changes of state. A repeated Cover would count twice, so a count of 1
    // after two requests shows that SceneManager dropped the second.
    int Covers = 0;
    int Reveals = 0;

private:
    Event<> covered_, revealed_;
    bool covering_ = false;
};

// Answers each request with a default response and keeps count of the prologue calls alone, the
// one request these tests look at.
class Dungeon final : public services::IDungeonService {
public:
    int prologueSeen = 0;
    Task<services::GetDungeonInfoResponse> GetDungeonInfo(services::GetDungeonInfoRequest) override { co_return {}; }
    Task<services::DungeonRecordEntryResponse> RecordEntry(services::DungeonRecordEntryRequest) override { co_return {}; }
    Task<services::DungeonUndoResponse> Undo(services::DungeonUndoRequest) override { co_return {}; }
    Task<services::EnterRunResponse> EnterRun(services::EnterRunRequest) override { co_return {}; }
    Task<services::AdvanceGraphResponse> AdvanceGraph(services::AdvanceGraphRequest) override { co_return {}; }
    Task<services::CampaignCompleteResponse> CampaignComplete(services::CampaignCompleteRequest) override { co_return {}; }
    Task<services::MarkPrologueSeenResponse> MarkPrologueSeen(services::MarkPrologueSeenRequest) override {
        ++prologueSeen;
        co_return {};
    }
};

// Starts out running and writes how it was stopped into a list owned by the test, which must
// outlive it. The popup callback writes to the same list, so the order of entries is the order of
// calls.
class Tutorial final : public ITutorialFlowService {
public:
    explicit Tutorial(std::vector<std::string>& steps) : steps_(steps) {}
    bool IsRunning() const override { return running; }
    void StopTutorial(bool markComplete) override {
        steps_.push_back(markComplete ? "tutorial completed" : "tutorial aborted");
        // With the flag down, the test's second scene change finds no tutorial to stop.
        running = false;
    }
    bool running = true;

private:
    std::vector<std::string>& steps_;
};

class SceneManagerTest : public testsupport::AssetFixture {
protected:
    // The base fixture comes first because the steps below use its world and catalog. The cover
    // factories are looked up when a cover is needed, not when the manager is built, which lets a
    // test take one away later.
    void SetUp() override {
        AssetFixture::SetUp();
        for (const char* address : {"Title/Title", "Common/InGame", "Lobby/Robby", "Samples/Other"}) {
            // The lambda copies the pointer, not the text. That holds because the addresses are
            // string literals and are still there when a builder runs long after this loop.
            world.SceneBuilders().Register(address, [this, address](platform::engine::World& w, platform::engine::Scene&) {
                w.CreateGameObject(std::string("root of ") + address);
                built.push_back(address);
            });
        }
        // Samples/Other has a builder but no catalog entry, as it is loaded through the world
        // directly and not through SceneManager.
        for (const char* address : {"Title/Title", "Common/InGame", "Lobby/Robby", "Lobby/Broken"})
            ASSERT_TRUE(catalog.Add({address, platform::assets::AssetKind::Scene, "", {}}).Ok());
        Start();
        for (const char* key : {SceneManager::LoadingPopupKey, SceneManager::ProloguePopupKey, SceneManager::RoomTransitionKey}) {
            assets.factories[key] = [key](platform::engine::World& w, GameObject*) {
                // CoverNamed finds covers by this name, so the object has to carry its key.
                GameObject& go = w.CreateGameObject(key);
                go.AddComponent<TestCover>();
                return &go;
            };
        }
        scene = std::make_unique<SceneManager>(&world, stowly.get());
        scene->Construct(pool, assets);
    }
    // The manager goes first, while the world, pool and assets it was given still exist.
    // GameServices is static state, so it is cleared to keep one test's services out of the next.
    void TearDown() override {
        scene.reset();
        services::GameServices::Clear();
        AssetFixture::TearDown();
    }
    // Frames until the queue has let go of its transition.
    void UntilIdle() {
        // The limit of 600 frames turns a transition that does not end into a failed assertion
        // instead of a hanging run.
        for (int i = 0; i < 600 && scene->Queue().Current() != core::SceneTransitionQueue::Phase::Idle; ++i) Frame();
        ASSERT_EQ(scene->Queue().Current(), core::SceneTransitionQueue::Phase::Idle);
    }
    // A scene change run to its reveal.
    void ChangeTo(SceneType target) {
        // Run returns when the load is done, with the cover still up. Without the RevealEntry that
        // follows, the queue would stay busy and UntilIdle would fail.
        Run(scene->LoadSceneAsync(target));
        scene->RevealEntry();
        UntilIdle();
    }
    // Searches the roots of the persistent scene, where a cover outlives the scene it was raised
    // over. An object already marked for destruction counts as gone, even if the engine has not
    // removed it yet. Null means no live cover of that name.
    TestCover* CoverNamed(const char* name) {
        for (GameObject* root : world.PersistentScene().Roots())
            if (root->Name() == name && !root->IsDestroyPending()) return root->GetComponent<TestCover>();
        return nullptr;
    }
    // Gives an empty string when no scene is active.
    std::string Active() const { return world.ActiveScene() ? world.ActiveScene()->Address() : ""; }

    log::LogCapture logs;
    ui::test::FakeAssets assets{world};
    PoolManager pool{&world};
    std::unique_ptr<SceneManager> scene;
    std::vector<std::string> built;
};

TEST_F(SceneManagerTest, TheCurrentSceneIsTheActiveScenesNameUntilAChangeSetsIt) {
    struct Case {
        const char* active;
        SceneType expected;
    };
    // No SceneType goes with Samples/Other, so the expected value there is the fallback, Title.
    const Case cases[] = {{"Lobby/Robby", SceneType::Robby}, {"Common/InGame", SceneType::InGame}, {"Samples/Other", SceneType::Title}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.active);
        ASSERT_TRUE(world.LoadScene(c.active));
        Frame();
        // A new manager for each case: one that has already read the active scene would go on
        // giving the previous answer.
        SceneManager fresh(&world, stowly.get());
        EXPECT_EQ(fresh.CurrentScene(), c.expected);
        // Read once, it stays until a change sets it.
        ASSERT_TRUE(world.LoadScene("Title/Title"));
        Frame();
        EXPECT_EQ(fresh.CurrentScene(), c.expected);
    }
    EXPECT_EQ(SceneManager::SceneAddress(SceneType::Robby), "Lobby/Robby");
    // A value that is no enumerator gives its number as text instead of failing.
    EXPECT_EQ(SceneManager::SceneAddress(static_cast<SceneType>(7)), "7");
}

TEST_F(SceneManagerTest, AChangeCoversLoadsAndKeepsTheCoverUntilTheNewSceneAsksForItsReveal) {
    Dungeon dungeon;
    platform::di::Container container;
    container.RegisterInstance<services::IDungeonService>(dungeon);
    services::GameServices::Initialize(container);

    std::vector<std::string> atEnter;
    // The callback runs in between: CurrentScene is already the target, but no cover has been
    // requested, so the count it records is 0.
    Run(scene->LoadSceneAsync(SceneType::InGame, {}, false, [&]() -> Task<void> {
        atEnter.push_back(std::string(SceneTypeName(scene->CurrentScene())) + ", covers asked " + std::to_string(assets.instantiated.size()));
        co_return;
    }));
    EXPECT_EQ(atEnter, (std::vector<std::string>{"InGame, covers asked 0"}));
    EXPECT_EQ(Active(), "Common/InGame");
    EXPECT_EQ(assets.instantiated, (std::vector<std::string>{"Title/UISceneFade"}));
    // Loading and covering end separately. The load is over here, while the cover still waits for
    // the scene to call RevealEntry.
    EXPECT_TRUE(scene->IsEntryCovering());
    EXPECT_FALSE(scene->IsSceneLoading());
    EXPECT_TRUE(scene->HasCurrentSceneHandle());
    ASSERT_NE(CoverNamed("Title/UISceneFade"), nullptr);  // kept across the scene change

    // Nothing lifts the cover but the new scene.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_TRUE(scene->IsEntryCovering());
    scene->RevealEntry();
    UntilIdle();
    EXPECT_FALSE(scene->IsEntryCovering());
    EXPECT_EQ(assets.destroyed, (std::vector<std::string>{"Title/UISceneFade"}));
    EXPECT_EQ(dungeon.prologueSeen, 0);  // only the prologue tells the dungeon
}

TEST_F(SceneManagerTest, APrologueChangeUsesThePrologueCoverAndTellsTheDungeonOnceAfterItsReveal) {
    Dungeon dungeon;
    platform::di::Container container;
    container.RegisterInstance<services::IDungeonService>(dungeon);
    services::GameServices::Initialize(container);

    // The third argument marks a prologue change and selects its cover in place of the fade.
    Run(scene->LoadSceneAsync(SceneType::InGame, {}, true));
    EXPECT_EQ(assets.instantiated, (std::vector<std::string>{"Title/UIProloguePlayer"}));
    // The scene is loaded and the count is still 0, so the report depends on the reveal and not on
    // the load.
    EXPECT_EQ(dungeon.prologueSeen, 0);
    scene->RevealEntry();
    UntilIdle();
    EXPECT_EQ(dungeon.prologueSeen, 1);
    // An ordinary change leaves the count alone; the prologue mark does not carry over to later
    // changes.
    ChangeTo(SceneType::Robby);
    EXPECT_EQ(dungeon.prologueSeen, 1);
}

TEST_F(SceneManagerTest, ARevealAskedEarlyIsKeptAndASecondChangeWaitsForTheFirstsReveal) {
    Task<void> first = scene->LoadSceneAsync(SceneType::InGame);
    scene->RevealEntry();  // before the load: kept until it is done
    Run(std::move(first));
    UntilIdle();
    EXPECT_FALSE(scene->IsEntryCovering());
    EXPECT_EQ(Active(), "Common/InGame");

    Run(scene->LoadSceneAsync(SceneType::Robby));
    // The change to Robby has loaded but has not been revealed, so it still holds the turn and
    // this one must wait.
    Task<void> third = scene->LoadSceneAsync(SceneType::Title);
    // Sixty frames without progress show that the third change is really held back and not just
    // slow.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_FALSE(third.IsCompleted());
    EXPECT_EQ(Active(), "Lobby/Robby");
    // A waiting change must not announce its target early; CurrentScene moves when its turn comes.
    EXPECT_EQ(scene->CurrentScene(), SceneType::Robby);
    scene->RevealEntry();
    Run(std::move(third));
    EXPECT_EQ(Active(), "Title/Title");
}

TEST_F(SceneManagerTest, AChangeDuringATutorialAbortsItBeforeThePopupsClose) {
    std::vector<std::string> steps;
    Tutorial tutorial(steps);
    scene->SetTutorial(&tutorial);
    scene->SetPopupClear([&] { steps.push_back("popups cleared"); });
    ChangeTo(SceneType::InGame);
    EXPECT_EQ(steps, (std::vector<std::string>{"tutorial aborted", "popups cleared"}));
    EXPECT_EQ(logs.Count(log::Level::Warning, "[SceneManager] 씬 전환 → InGame — 실행 중 튜토리얼 중단"), 1);
    // No tutorial runs: nothing is stopped or logged.
    ChangeTo(SceneType::Robby);
    // Popups are cleared on each change, whether or not a tutorial was running.
    EXPECT_EQ(steps, (std::vector<std::string>{"tutorial aborted", "popups cleared", "popups cleared"}));
    // The total is still the 1 from the first change. The shorter text would also match a message
    // that names another target scene.
    EXPECT_EQ(logs.Count(log::Level::Warning, "튜토리얼 중단"), 1);
}

TEST_F(SceneManagerTest, TheIrisCoversOnceRevealsOnceAndASceneChangeForgetsIt) {
    Run(scene->RevealAsync());  // nothing covers: nothing happens
    EXPECT_TRUE(assets.instantiated.empty());

    Run(scene->CoverAsync());
    // The iris already covers, so this call ends without a second Cover and without a second
    // instance.
    Run(scene->CoverAsync());
    TestCover* iris = CoverNamed("Title/UISceneIris");
    ASSERT_NE(iris, nullptr);
    EXPECT_EQ(iris->Covers, 1);
    EXPECT_TRUE(scene->IsTransitionCovered());
    // This flag says that a reveal has taken place in the current gap. It is false while the iris
    // only covers, turns true with the reveal and stays so until BeginTransitionGap or a scene
    // change clears it.
    EXPECT_FALSE(scene->HasRevealedThisGap());

    Run(scene->RevealAsync());
    Run(scene->RevealAsync());
    EXPECT_EQ(iris->Reveals, 1);
    EXPECT_FALSE(scene->IsTransitionCovered());
    EXPECT_TRUE(scene->HasRevealedThisGap());
    EXPECT_FALSE(iris->GetGameObject().ActiveSelf());  // hidden between uses

    scene->BeginTransitionGap();
    EXPECT_FALSE(scene->HasRevealedThisGap());
    Run(scene->CoverAsync());  // the same iris again
    EXPECT_TRUE(iris->GetGameObject().ActiveSelf());
    EXPECT_EQ(iris->Covers, 2);
    // One entry after two covers: the iris was hidden and shown again, not created anew, which is
    // also why the pointer taken earlier was still good.
    EXPECT_EQ(assets.instantiated, (std::vector<std::string>{"Title/UISceneIris"}));

    // A scene change destroys the iris and clears both flags.
    scene->MarkRevealedThisGap();
    // Both flags are true at this point, one from CoverAsync and one set by hand, so the change
    // has something to clear. It also destroys the iris, and the iris pointer must not be used
    // from here on.
    ChangeTo(SceneType::InGame);
    EXPECT_FALSE(scene->IsTransitionCovered());
    EXPECT_FALSE(scene->HasRevealedThisGap());
    // The iris goes during the change and the fade cover after its reveal, hence this order.
    EXPECT_EQ(assets.destroyed, (std::vector<std::string>{"Title/UISceneIris", "Title/UISceneFade"}));
}

TEST_F(SceneManagerTest, AFadeTransitionRunsItsMiddleStepBehindTheIrisAndLeavesTheFlags) {
    std::vector<bool> coveredDuringMiddle;
    Run(scene->PlayFadeTransitionAsync([&]() -> Task<void> {
        // Sampled inside the step, because the iris has revealed again by the time Run returns.
        coveredDuringMiddle.push_back(CoverNamed("Title/UISceneIris")->IsCovering());
        co_return;
    }));
    EXPECT_EQ(coveredDuringMiddle, (std::vector<bool>{true}));
    TestCover* iris = CoverNamed("Title/UISceneIris");
    EXPECT_EQ(iris->Reveals, 1);
    EXPECT_FALSE(iris->GetGameObject().ActiveSelf());
    // The fade borrows the same iris as CoverAsync and RevealAsync but does not touch their flags,
    // so it does not count as the reveal of a gap.
    EXPECT_FALSE(scene->IsTransitionCovered());
    EXPECT_FALSE(scene->HasRevealedThisGap());
}

TEST_F(SceneManagerTest, ASceneThatDoesNotLoadFailsTheChangeLiftsTheCoverAndKeepsTheLoadedScene) {
    // A successful change first, so that the failing one has a loaded scene and a handle to leave
    // in place.
    ChangeTo(SceneType::InGame);
    // The lobby's address has no builder: the facade's load fails.
    world.SceneBuilders() = platform::engine::SceneRegistry();
    EXPECT_THROW(Run(scene->LoadSceneAsync(SceneType::Robby)), std::runtime_error);
    // RevealEntry is not called here. The failed change lifts its own cover and gives up its turn;
    // if it did not, this wait would run out of frames.
    UntilIdle();
    EXPECT_EQ(Active(), "Common/InGame");
    EXPECT_FALSE(scene->IsSceneLoading());
    EXPECT_TRUE(scene->HasCurrentSceneHandle());
    EXPECT_FALSE(scene->IsEntryCovering());
    EXPECT_EQ(CoverNamed("Title/UISceneFade"), nullptr);
    EXPECT_EQ(logs.Count(log::Level::Error, "씬 로드 실패: Lobby/Robby"), 1);
}

TEST_F(SceneManagerTest, AMissingCoverIsLoggedAndTheChangeGoesOnUncovered) {
    // With its factory gone, the fake can no longer supply the fade cover.
    assets.factories.erase(SceneManager::LoadingPopupKey);
    Run(scene->LoadSceneAsync(SceneType::InGame));
    EXPECT_EQ(Active(), "Common/InGame");
    EXPECT_FALSE(scene->IsEntryCovering());
    EXPECT_EQ(logs.Count(log::Level::Error, "Title/UISceneFade"), 1);
    // The reveal is asked for with no cover up, and the queue must still come to rest.
    scene->RevealEntry();
    UntilIdle();
}

TEST_F(SceneManagerTest, TheEntrySceneLoadsUncoveredAndItsHandleIsReleasedOnRequest) {
    // The task is already complete on return, before a frame has run.
    EXPECT_TRUE(scene->PreloadSceneAssets(SceneType::Robby).IsCompleted());
    Run(scene->LoadEntrySceneAsync());
    EXPECT_EQ(Active(), "Title/Title");
    EXPECT_EQ(scene->CurrentScene(), SceneType::Title);
    // Unlike a change, the entry load asks for no cover.
    EXPECT_TRUE(assets.instantiated.empty());
    EXPECT_TRUE(scene->HasCurrentSceneHandle());
    scene->ReleaseCurrentScene();
    EXPECT_FALSE(scene->HasCurrentSceneHandle());
}

TEST_F(SceneManagerTest, AChangeCancelledWhileWaitingForItsTurnEndsCancelledAndChangesNothing) {
    Run(scene->LoadSceneAsync(SceneType::InGame));  // holds the turn until its reveal
    platform::async::CancellationTokenSource cancel;
    Task<void> waiting = scene->LoadSceneAsync(SceneType::Robby, cancel.Token());
    // One frame lets the second change settle into its wait before the token is cancelled.
    Frame();
    cancel.Cancel();
    // Frees the turn, so the cancelled change can end whether it notices the token while waiting
    // or when its turn comes; the loop allows 120 frames for either.
    scene->RevealEntry();
    for (int i = 0; i < 120 && !waiting.IsCompleted(); ++i) Frame();
    EXPECT_EQ(waiting.Status(), platform::async::TaskStatus::Canceled);
    UntilIdle();
    EXPECT_EQ(Active(), "Common/InGame");
    EXPECT_EQ(scene->CurrentScene(), SceneType::InGame);
    // The single entry is the first change's cover. The cancelled change did not get as far as
    // asking for one.
    EXPECT_EQ(assets.instantiated, (std::vector<std::string>{"Title/UISceneFade"}));
}

}  // namespace
}  // namespace cb::managers
