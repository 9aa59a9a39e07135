// The reboot to the title: one reboot however many ask at once, the teardown before the title
// loads, and the teardown alone when there is no scene service.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/AppReboot.h"
#include "managers/scene/ISceneService.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/Scheduler.h"

namespace cb::app {
namespace {

using platform::async::Task;

// A scene service whose title load waits until the test lets it finish.
class HeldSceneService final : public managers::ISceneService {
public:
    // The fixture's teardown port writes to this list too, so one vector gives the order of the
    // scene's steps and the teardown together.
    std::vector<std::string> calls;
    // A completion source completes once, so a test that asks for a further reboot puts a new one
    // here before it calls.
    std::shared_ptr<platform::async::CompletionSource<bool>> loaded = std::make_shared<platform::async::CompletionSource<bool>>();

    managers::SceneType CurrentScene() override { return managers::SceneType::Title; }
    Task<void> LoadSceneAsync(managers::SceneType target, platform::async::CancellationToken, bool prologue, Step onEnter) override {
        return Load(target, prologue, std::move(onEnter));
    }
    void RevealEntry() override { calls.push_back("reveal"); }
    bool IsEntryCovering() const override { return false; }
    Task<void> PlayFadeTransitionAsync(Step) override { return Task<void>::CompletedTask(); }
    Task<void> PreloadSceneAssets(managers::SceneType) override { return Task<void>::CompletedTask(); }
    bool IsTransitionCovered() const override { return false; }
    bool HasRevealedThisGap() const override { return false; }
    Task<void> CoverAsync() override { return Task<void>::CompletedTask(); }
    Task<void> RevealAsync() override { return Task<void>::CompletedTask(); }
    void BeginTransitionGap() override {}
    void MarkRevealedThisGap() override {}

private:
    // The arguments are taken by value so that the coroutine frame owns them across its waits. The
    // step is awaited before the wait on loaded, so the teardown entry comes while the title is
    // still held. A false result throws here and surfaces as a faulted task.
    Task<void> Load(managers::SceneType target, bool prologue, Step onEnter) {
        calls.push_back(std::string("load ") + (target == managers::SceneType::Title ? "title" : "other") + (prologue ? " prologue" : ""));
        if (onEnter) co_await onEnter();
        const bool ok = co_await loaded->Task();
        if (!ok) throw std::runtime_error("title did not load");
        calls.push_back("loaded");
    }
};

class AppRebootTest : public ::testing::Test {
protected:
    // State left by an earlier test goes before the ports are bound. The first port reads
    // withScene when it is called, so a test can still take the scene away after construction.
    AppRebootTest() {
        AppReboot::ResetStatics();
        AppReboot::BindPorts({[this]() -> managers::ISceneService* { return withScene ? &scene : nullptr; },
                              [this] { scene.calls.push_back("teardown"); }});
    }
    // The bound ports capture this object, so they are dropped while it still exists. The
    // scheduler shuts down in the body, before the scope and the scene are destroyed.
    ~AppRebootTest() override {
        AppReboot::ResetStatics();
        scheduler.Shutdown();
    }

    platform::async::Scheduler scheduler;
    // Declared after the scheduler it refers to, so it is destroyed first.
    platform::async::CurrentSchedulerScope scope{scheduler};
    HeldSceneService scene;
    bool withScene = true;
};

TEST_F(AppRebootTest, TwoRebootsAskedTogetherLoadTheTitleOnceAndBothResume) {
    Task<void> first = AppReboot::ToTitleAsync();
    Task<void> second = AppReboot::ToTitleAsync();
    EXPECT_FALSE(first.IsCompleted());
    EXPECT_FALSE(second.IsCompleted());
    scene.loaded->TrySetResult(true);
    EXPECT_TRUE(first.IsCompletedSuccessfully());
    EXPECT_TRUE(second.IsCompletedSuccessfully());
    // Two requests leave one set of four entries, with the teardown inside the load and the reveal
    // after it.
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"load title", "teardown", "loaded", "reveal"}));

    // A reboot asked after that one ended is a new one.
    scene.loaded = std::make_shared<platform::async::CompletionSource<bool>>();
    // Completed before the request, so the third reboot runs through without a wait and adds four
    // more entries: 4 + 4 = 8.
    scene.loaded->TrySetResult(true);
    Task<void> third = AppReboot::ToTitleAsync();
    EXPECT_TRUE(third.IsCompletedSuccessfully());
    EXPECT_EQ(scene.calls.size(), 8u);
}

TEST_F(AppRebootTest, WithoutASceneServiceOnlyTheTeardownRuns) {
    withScene = false;
    Task<bool> run = AppReboot::RunAsync();
    ASSERT_TRUE(run.IsCompleted());
    EXPECT_FALSE(run.Result());
    EXPECT_EQ(scene.calls, std::vector<std::string>{"teardown"});
}

TEST_F(AppRebootTest, AFailedTitleLoadReachesTheWaitersAndTheNextRebootRunsAgain) {
    Task<void> first = AppReboot::ToTitleAsync();
    scene.loaded->TrySetResult(false);
    ASSERT_TRUE(first.IsFaulted());
    EXPECT_THROW(first.Result(), std::runtime_error);
    scene.loaded = std::make_shared<platform::async::CompletionSource<bool>>();
    scene.loaded->TrySetResult(true);
    EXPECT_TRUE(AppReboot::ToTitleAsync().IsCompletedSuccessfully());
    // The last entry comes from the second run, since the failed load threw before it could record
    // its end.
    EXPECT_EQ(scene.calls.back(), "reveal");
}

}  // namespace
}  // namespace cb::app
