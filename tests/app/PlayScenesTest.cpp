// The scenes of `play` over the real title, boot, scopes, reboot and gate (the lobby and the run
// stand in as recorders): a change destroys the scene that shows before its on-enter step and
// makes the target; a failing target fails the change; a kick by the server while the lobby shows
// tears the session down, boots again at a new title, and a touch leads to the lobby again; a
// failed boot's retry on the title boots again. On a virtual clock, headless.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/AppReboot.h"
#include "app/GameBootstrap.h"
#include "app/LifetimeScopes.h"
#include "app/PlayScenes.h"
#include "app/TitleController.h"
#include "app/TitleFailurePopups.h"
#include "platform/async/Task.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "services/locator/GameServices.h"
#include "session/gate/NetGate.h"
#include "tests/fixtures/session/GateRecorders.h"

namespace cb::app {
namespace {

using managers::SceneType;
using platform::async::Task;

// One per root scope: says when the root scope that made it is disposed.
struct RootWitness {
    explicit RootWitness(std::vector<std::string>& journal) : journal_(journal) { journal_.push_back("root made"); }
    ~RootWitness() { journal_.push_back("root disposed"); }
    std::vector<std::string>& journal_;
};

// The gate's kick reboots through the program's reboot.
struct ProgramReboot final : session::IAppReboot {
    Task<void> ToTitleAsync() override { return AppReboot::ToTitleAsync(); }
};

class PlayScenesTest : public ::testing::Test {
protected:
    PlayScenesTest() {
        RootLifetimeScope::ResetStatics();
        services::GameServices::ResetStatics();
        RootLifetimeScope::BindConfiguration([this](platform::di::Container& root) {
            root.RegisterInstance<IGameBootstrap>(boot);
            root.RegisterFactory<RootWitness>([this](platform::di::Container&) { return std::make_unique<RootWitness>(journal); });
        });
        services::GameServices::RebootSteps steps;
        steps.DisposeRootScope = [this] {
            journal.push_back("teardown");
            RootLifetimeScope::DisposeForReboot();
        };
        steps.ResetBoot = [] { GameBootstrap::ResetForReboot(); };
        steps.ResetGate = [] { session::NetGate::ResetForReboot(); };
        services::GameServices::BindReboot(std::move(steps));
        AppReboot::ResetStatics();
        AppReboot::BindPorts({[this]() -> managers::ISceneService* { return &scenes; }, [] { services::GameServices::Shutdown(); }});
        session::NetGatePorts ports = session::NetGate::Ports();
        ports.Reboot = &reboot;
        session::NetGate::BindPorts(std::move(ports));
    }
    ~PlayScenesTest() override {
        frames.Scheduler().Shutdown();
        scenes.CloseShown();
        AppReboot::ResetStatics();
        services::GameServices::RebootPoint::Reset();
        services::GameServices::ResetStatics();
        RootLifetimeScope::ResetStatics();
    }

    BootSteps Steps() {
        BootSteps steps;
        steps.Login = [this]() -> Task<BootLoginAnswer> {
            ++logins;
            BootLoginAnswer answer{true, session::NetBlock::None, 0, std::nullopt};
            if (logins <= failingLogins) answer = {false, session::NetBlock::Banned, 0, std::string("USER_BANNED")};
            co_return answer;
        };
        steps.OnReady = [] { session::NetGate::EnableInteractive(); };
        return steps;
    }

    Result<void> OpenTitle() {
        journal.push_back("open title");
        platform::engine::GameObject& root = world.CreateGameObject("Title");
        TitleController& controller = root.AddComponent<TitleController>();
        TitleController::Ports ports;
        ports.Boot = &boot;
        ports.DeltaTime = [this] { return static_cast<float>(frames.Time().DeltaTime); };
        ports.IsFirstPlay = [] { return false; };
        ports.HasRunSave = [] { return false; };
        ports.PrologueSeen = [] { return true; };
        ports.LoadScene = [this](SceneType target, bool) {
            scenes.LoadSceneAsync(target).Forget();
            return Task<void>::CompletedTask();
        };
        ports.ShowFailure = [this](BootstrapResult result) {
            TitleFailurePopups::Ports popups;
            popups.ShowBlocked = [this](std::string reason, std::string, bool, bool showRetry, std::function<void()> retry, std::string) {
                journal.push_back("blocked " + reason);
                // The player presses the popup's retry.
                if (showRetry && retry) retry();
                return Task<void>::CompletedTask();
            };
            popups.Retry = [] { AppReboot::ToTitleAsync().Forget(); };
            return TitleFailurePopups::ShowAsync(result, boot, std::move(popups));
        };
        controller.Construct(std::move(ports));
        auto scope = TitleLifetimeScope::Build(root);
        if (!scope.Ok()) return Result<void>::Failure(scope.Kind, scope.Error);
        titleScope = std::move(scope.Value);
        // The root scope's singletons are made on first resolution.
        (void)RootLifetimeScope::Current()->Container().Resolve<RootWitness>();
        titleRoot = platform::engine::Ref<platform::engine::GameObject>(&root);
        title = &controller;
        return Result<void>::Success();
    }
    void CloseTitle() {
        journal.push_back("close title");
        title = nullptr;
        titleScope.reset();
        if (platform::engine::GameObject* root = titleRoot.Get()) world.Destroy(*root);
    }
    Result<void> OpenLobby() {
        journal.push_back("open lobby");
        if (lobbyFails) return Result<void>::Failure(ErrorKind::InvalidInput, "no lobby today");
        auto scope = SceneLifetimeScope::Build({});
        lobbyScope = std::move(scope.Value);
        return Result<void>::Success();
    }
    void CloseLobby() {
        journal.push_back("close lobby");
        lobbyScope.reset();
    }

    // The title waits for its touch once its boot succeeded and its bar filled.
    bool TitleWaits() const { return title && title->IsWaitingForTouch(); }
    void Touch() {
        platform::ui::PointerEventData tap;
        title->OnPointerClick(tap);
    }
    int Count(const std::string& entry) const { return static_cast<int>(std::count(journal.begin(), journal.end(), entry)); }

    std::vector<std::string> journal;
    int logins = 0;
    int failingLogins = 0;
    bool lobbyFails = false;
    platform::loop::FrameLoop frames;
    platform::loop::VirtualClock clock{frames};
    platform::engine::World world;
    platform::engine::Engine engine{frames, world};
    testsession::GateRecorders gate;
    ProgramReboot reboot;
    GameBootstrap boot{Steps()};
    TitleController* title = nullptr;
    platform::engine::Ref<platform::engine::GameObject> titleRoot;
    std::unique_ptr<SceneLifetimeScope> titleScope;
    std::unique_ptr<SceneLifetimeScope> lobbyScope;
    PlayScenes scenes{{{[this] { return OpenTitle(); }, [this] { CloseTitle(); }},
                       {[this] { return OpenLobby(); }, [this] { CloseLobby(); }},
                       {[this] {
                            journal.push_back("open run");
                            return Result<void>::Success();
                        },
                        [this] { journal.push_back("close run"); }}}};
};

TEST_F(PlayScenesTest, AChangeDestroysTheShownSceneBeforeItsStepAndMakesTheTargetOneAtATime) {
    ASSERT_TRUE(scenes.ShowFirst(SceneType::Robby).Ok());
    journal.clear();
    Task<void> toRun = scenes.LoadSceneAsync(SceneType::InGame, {}, false, [this]() -> Task<void> {
        journal.push_back("step");
        co_return;
    });
    Task<void> back = scenes.LoadSceneAsync(SceneType::Robby);
    // Nothing goes in the frame that asked.
    EXPECT_TRUE(journal.empty());
    ASSERT_TRUE(clock.RunUntil([&] { return back.IsCompleted(); }, 30));
    EXPECT_TRUE(toRun.IsCompletedSuccessfully());
    EXPECT_TRUE(back.IsCompletedSuccessfully());
    EXPECT_EQ(journal, (std::vector<std::string>{"close lobby", "step", "open run", "close run", "open lobby"}));
    EXPECT_EQ(scenes.Shown(), SceneType::Robby);
    EXPECT_EQ(scenes.CurrentScene(), SceneType::Robby);
    EXPECT_EQ(scenes.Opened(SceneType::Robby), 2);
    EXPECT_EQ(scenes.Opened(SceneType::InGame), 1);

    // A target that cannot open fails the change and leaves no scene; the next change still runs.
    lobbyFails = true;
    Task<void> toRunAgain = scenes.LoadSceneAsync(SceneType::InGame);
    ASSERT_TRUE(clock.RunUntil([&] { return toRunAgain.IsCompleted(); }, 30));
    Task<void> failing = scenes.LoadSceneAsync(SceneType::Robby);
    ASSERT_TRUE(clock.RunUntil([&] { return failing.IsCompleted(); }, 30));
    EXPECT_TRUE(failing.IsFaulted());
    EXPECT_EQ(scenes.Shown(), std::nullopt);
    lobbyFails = false;
    Task<void> recovered = scenes.LoadSceneAsync(SceneType::Robby);
    ASSERT_TRUE(clock.RunUntil([&] { return recovered.IsCompleted(); }, 30));
    EXPECT_TRUE(recovered.IsCompletedSuccessfully());
    EXPECT_EQ(scenes.Shown(), SceneType::Robby);
}

// The server ends the session while the lobby shows: the gate's message, then the lobby and the
// signed-in session go (the root scope disposed), a new title boots with a new root scope, and
// its touch leads to the lobby again.
TEST_F(PlayScenesTest, AKickInTheLobbyShowsTheMessageThenTheTitleBootsAgainAndATouchLeadsToTheLobby) {
    ASSERT_TRUE(scenes.ShowFirst(SceneType::Title).Ok());
    ASSERT_TRUE(clock.RunUntil([&] { return TitleWaits(); }, 600));
    EXPECT_EQ(logins, 1);
    Touch();
    ASSERT_TRUE(clock.RunUntil([&] { return scenes.Shown() == SceneType::Robby; }, 30));
    EXPECT_TRUE(services::GameServices::IsInitialized()) << "the lobby's scope fills the locator";
    journal.clear();

    ASSERT_TRUE(session::NetGate::Interactive());
    net::ApiResult superseded;
    superseded.StatusCode = 401;
    auto status = std::make_shared<net::ResponseStatus>();
    status->Code = 401;
    status->Message = "another device signed in";
    superseded.ResponseStatus = status;
    auto error = std::make_shared<net::ErrorInfo>();
    error->ErrorType = "SESSION_SUPERSEDED";
    superseded.ErrorInfo = error;
    Task<session::NetCallResult> kicked = session::NetGate::RunAsync(
        [&superseded] { return Task<net::ApiResult>::FromResult(superseded); }, session::NetCallKind::Mutation, false, true, true, {}, "Save");
    ASSERT_TRUE(clock.RunUntil([&] { return scenes.Shown() == SceneType::Title && TitleWaits(); }, 600));
    ASSERT_TRUE(kicked.IsCompleted());
    ASSERT_EQ(gate.Views.Blocked.size(), 1u);
    EXPECT_EQ(gate.Views.Blocked[0].Reason, "Superseded");
    // The lobby went before the session's teardown, the title came after it with a new root scope.
    EXPECT_EQ(journal, (std::vector<std::string>{"close lobby", "teardown", "root disposed", "open title", "root made"}));
    EXPECT_EQ(logins, 2) << "the new title boots again";
    EXPECT_TRUE(boot.IsReady());
    Touch();
    ASSERT_TRUE(clock.RunUntil([&] { return scenes.Shown() == SceneType::Robby; }, 30));
    EXPECT_EQ(scenes.Opened(SceneType::Title), 2);
    EXPECT_EQ(scenes.Opened(SceneType::Robby), 2);
}

// A boot that fails on the title offers a retry; the retry reboots (a new title and a new boot),
// which succeeds and leads on to the lobby.
TEST_F(PlayScenesTest, TheTitlesRetryBootsAgainAtANewTitle) {
    failingLogins = 1;
    ASSERT_TRUE(scenes.ShowFirst(SceneType::Title).Ok());
    ASSERT_TRUE(clock.RunUntil([&] { return TitleWaits(); }, 600));
    EXPECT_EQ(logins, 2);
    EXPECT_EQ(Count("blocked Banned"), 1);
    EXPECT_EQ(Count("open title"), 2);
    EXPECT_EQ(Count("close title"), 1);
    EXPECT_EQ(Count("root disposed"), 1);
    EXPECT_EQ(boot.LastResult(), BootstrapResult::Success);
    Touch();
    ASSERT_TRUE(clock.RunUntil([&] { return scenes.Shown() == SceneType::Robby; }, 30));
}

}  // namespace
}  // namespace cb::app
