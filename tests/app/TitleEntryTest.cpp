// The title's way into the first scene: the choice read from the player's records (never
// played, a run saved on the server or on the device, the prologue seen), and, against the
// local backend program on loopback (port 0, always stopped, frames on real time), a first start
// that plays the prologue as the cover of the change to the run and remembers it on the server,
// so that the second start of the same device goes to the run without it.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/GameBootstrap.h"
#include "app/OnlineBoot.h"
#include "app/TitleController.h"
#include "app/TitleEntry.h"
#include "managers/assets/PackagedContent.h"
#include "managers/userdata/UserDataManager.h"
#include "net/api/manager/NetClientManager.h"
#include "platform/assets/Prefab.h"
#include "platform/base/Log.h"
#include "platform/base/MemoryPreferences.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/io/CurlWebRequests.h"
#include "platform/loop/FrameLoop.h"
#include "player/user/UserDungeonData.h"
#include "player/user/UserDungeonProgressData.h"
#include "session/auth/AccountLink.h"
#include "session/auth/AuthHandler.h"
#include "session/gate/NetGate.h"
#include "session/sync/PlayerDataSyncHandler.h"
#include "support/LocalBackendProcess.h"
#include "ui/framework/PrefabComponents.h"
#include "ui/framework/PrefabDocumentAssets.h"
#include "ui/framework/UIManager.h"

namespace cb::app {
namespace {

using managers::SceneType;

// Puts the player's records through ReadTitleRecords and ChooseScene, first on user data marked by
// hand and then on data that a real OnlineBoot loads from a local server process. In the fixture,
// Start builds fresh user data, online boot and bootstrap for one fixed device id, BootAndChoose
// pumps frames until the boot is done and returns the scene, and Run pumps any other task, such as
// the prologue cover. The net gate, the auth handler and the client manager keep static state, so
// Start and the destructor both reset it. Server and preferences live as long as the fixture, so a
// second Start meets what the first one left.
TitleSceneChoice Choice(const TitleController::Ports& ports) {
    return TitleController::ChooseScene(ports.IsFirstPlay(), ports.HasRunSave(), ports.PrologueSeen());
}

TEST(TitleRecordsTest, TheChoiceReadsThePlayedTheSavedAndTheSeenRecords) {
    struct Case {
        const char* name;
        bool played, seen, profileSave, localSave;
        TitleSceneChoice expected;
    };
    // A run counts as saved when either the server's record or the device has it, so each source
    // is tried with the other one empty.
    const Case cases[] = {
        {"a new player", false, false, false, false, {SceneType::InGame, true}},
        {"a new player who saw it", false, true, false, false, {SceneType::InGame, false}},
        {"a run saved on the server", false, false, true, false, {SceneType::InGame, false}},
        {"a run saved on the device", false, false, false, true, {SceneType::InGame, false}},
        {"a returning player", true, false, false, false, {SceneType::Robby, false}},
        {"a returning player's run", true, true, true, false, {SceneType::InGame, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh user data for each case, since a mark set for one row would otherwise carry over
        // into the next.
        managers::UserDataManager userData;
        userData.Initialize();
        if (c.played) userData.Get<player::UserDungeonData>().Internal_MarkPlayed();
        if (c.seen) userData.Get<player::UserDungeonData>().Internal_MarkPrologueSeen();
        if (c.profileSave) userData.Get<player::UserDungeonProgressData>().Internal_SaveBlob(R"({"map":1})");
        TitleController::Ports ports;
        // The device's save comes in through this callback instead of the user data. It refers to
        // the loop's row, which is fine because the ports are used up within the same pass.
        ReadTitleRecords(ports, userData, [&c] { return c.localSave; });
        EXPECT_EQ(Choice(ports), c.expected);
    }
}

// Both starts of a test send this same id, which makes the second one the same player to the
// server.
constexpr const char* kTitleDevice = "title-entry-device-3b9d";

class TitleEntryTest : public ::testing::Test {
protected:
    TitleEntryTest() {
        (void)ui::RegisterUiPrefabComponents();
        server = std::make_unique<testsupport::LocalBackendProcess>();
    }
    ~TitleEntryTest() override {
        // The boot runs steps taken from the online boot, so it goes first.
        boot.reset();
        online.reset();
        session::NetGate::ResetStatics();
        // Empty ports drop the gate's pointer to the online backend and the clock that captures
        // this fixture, as both would otherwise outlive it in static state.
        session::NetGate::BindPorts({});
        frames.Scheduler().Shutdown();
        session::AuthHandler::ResetStatics();
        net::api::NetClientManager::ResetForTesting();
    }

    // One start of the program over the same device: new records, the boot against the server.
    void Start() {
        // Released from user to used: the boot runs the online boot's steps, and the online boot
        // was given a reference to the user data that is replaced below.
        boot.reset();
        online.reset();
        session::AuthHandler::ResetStatics();
        session::NetGate::ResetStatics();
        net::api::NetClientManager::ResetForTesting();
        userData = std::make_unique<managers::UserDataManager>();
        OnlineBootSettings settings;
        settings.ServerUrl = server->BaseUrl();
        settings.CertificatePath = server->CertificatePath();
        settings.DeviceId = kTitleDevice;
        online = std::make_unique<OnlineBoot>(settings, *userData, preferences);
        session::NetGatePorts ports;
        ports.Backend = &online->GateBackend();
        // A constant fraction takes chance out of the gate's behaviour, so runs repeat.
        ports.JitterFraction = [] { return 0.0; };
        // The gate reads the frame loop's clock, so for it time passes only while frames are being
        // run.
        ports.MonotonicSeconds = [this] { return frames.Time().RealTime; };
        // The gate has its ports before the boot exists, so no boot step can reach it unbound.
        session::NetGate::BindPorts(std::move(ports));
        boot = std::make_unique<GameBootstrap>(online->Steps());
    }
    void Frame() {
        // Web requests are polled ahead of the frame, so that work they complete can go on in this
        // same frame.
        online->Web().Poll();
        const auto now = std::chrono::steady_clock::now();
        const double took = std::chrono::duration<double>(now - last).count();
        last = now;
        // Takes the real time since the previous frame and since the fixture was built. Network
        // waits therefore count, unlike in a test with fixed steps.
        frames.RunFrame(took, std::chrono::duration<double>(now - started).count());
    }
    // Returns true at once, without a frame, if the condition already holds. The deadline is
    // checked between frames only, so a call that blocks inside a frame is not cut short.
    bool PumpUntil(const std::function<bool()>& done, double seconds = 30.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frame();
            // Waits briefly on the web transport instead of spinning, and skips the wait once the
            // condition holds.
            if (!done()) online->Web().Wait(5);
        }
        return true;
    }
    void Run(platform::async::Task<void> task) {
        // A fatal assertion leaves only this function: on a timeout the result is not read, and
        // the calling test goes on with the failure recorded.
        ASSERT_TRUE(PumpUntil([&task] { return task.IsCompleted(); })) << "the task did not finish";
        task.Result();
    }
    // The title's choice once the boot is ready.
    TitleSceneChoice BootAndChoose() {
        platform::async::Task<BootstrapResult> booting = boot->EnsureReadyAsync({});
        // Fatal assertions need a function returning void, so this one uses the non-fatal form.
        EXPECT_TRUE(PumpUntil([&booting] { return booting.IsCompleted(); }));
        EXPECT_EQ(booting.Result(), BootstrapResult::Success) << boot->FailedStep();
        TitleController::Ports ports;
        // No callback for a save on the device, so the choice rests on the records the boot has
        // loaded.
        ReadTitleRecords(ports, *userData, {});
        return Choice(ports);
    }
    bool PrologueOpen() const { return popups.IsOpen("UIProloguePlayer"); }

    log::LogCapture logs;
    std::unique_ptr<testsupport::LocalBackendProcess> server;
    // Declaration order matters from here on: the scope and the engine refer to the loop, the
    // engine and the popups to the world, and the prefab reader to the documents. Destruction runs
    // the other way round.
    platform::loop::FrameLoop frames{60};
    platform::async::CurrentSchedulerScope scope{frames.Scheduler()};
    platform::engine::World world;
    platform::engine::Engine engine{frames, world};
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last = started;
    MemoryPreferences preferences;
    managers::PackagedContent documents{CB_APP_TEST_PACKAGE};
    platform::assets::PrefabContext prefabs{[this](const std::string& address) { return documents.ReadDocument(address); }, nullptr};
    ui::PrefabDocumentAssets popupDocuments{world, prefabs.load};
    // The last argument tells whether an address resolves in the test package, so a popup without
    // a document there can be recognised.
    ui::UIManager popups{world, popupDocuments,
                         [this](std::string address) -> platform::async::Task<bool> { co_return documents.Resolve(address).has_value(); }};
    // These three are null until Start runs. Frame dereferences the online boot, so Start has to
    // come before anything that pumps.
    std::unique_ptr<managers::UserDataManager> userData;
    std::unique_ptr<OnlineBoot> online;
    std::unique_ptr<GameBootstrap> boot;
};

TEST_F(TitleEntryTest, AFirstStartPlaysThePrologueAndTheSecondStartGoesToTheRunWithoutIt) {
    Start();
    const TitleSceneChoice first = BootAndChoose();
    ASSERT_EQ(first, (TitleSceneChoice{SceneType::InGame, true}));

    // The prologue covers, the title passes behind it, and it reveals (no video files are in the
    // package here: the mask alone) and closes.
    int entered = 0, saves = 0;
    bool openAtEntry = false;
    PrologueCoverPorts cover;
    cover.Popups = &popups;
    cover.UserData = userData.get();
    // Called in the middle of the cover. Whether the popup is open is noted here, because by the
    // end it has closed again.
    cover.Enter = [&] {
        ++entered;
        openAtEntry = PrologueOpen();
    };
    cover.Save = [&]() -> platform::async::Task<void> {
        ++saves;
        // The mark has to be set before Save is called, or the save would not carry it and the
        // next start would play the prologue again. The check is non-fatal because a fatal one
        // uses a plain return, which a coroutine does not allow.
        EXPECT_TRUE(userData->Get<player::UserDungeonData>().PrologueSeen());
        const auto saved = co_await online->Sync().SaveDirtyAsync({});
        EXPECT_EQ(saved, session::PlayerDataSyncHandler::SyncOutcome::Ok);
    };
    Run(PlayPrologueCoverAsync(std::move(cover)));
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(openAtEntry);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(PrologueOpen()) << "the prologue stays open after its reveal";

    // The program again on the same device: the server's record says it was seen.
    Start();
    // Start has replaced the user data, so the mark comes from what was loaded, not from the first
    // run's memory. The player still has no finished record of play, hence the run again instead
    // of the lobby scene.
    EXPECT_EQ(BootAndChoose(), (TitleSceneChoice{SceneType::InGame, false}));
    EXPECT_TRUE(userData->Get<player::UserDungeonData>().PrologueSeen());
}

TEST_F(TitleEntryTest, WithoutItsPopupTheChangeGoesOnUncoveredAndNothingIsMarked) {
    Start();
    ASSERT_EQ(BootAndChoose(), (TitleSceneChoice{SceneType::InGame, true}));
    int entered = 0, saves = 0;
    PrologueCoverPorts cover;
    // Popups is left unset, so the cover has nothing to open the prologue with. Enter must still
    // be called, or the player would be stuck on the title.
    cover.UserData = userData.get();
    cover.Enter = [&] { ++entered; };
    cover.Save = [&]() -> platform::async::Task<void> {
        ++saves;
        co_return;
    };
    Run(PlayPrologueCoverAsync(std::move(cover)));
    EXPECT_EQ(entered, 1);
    // With no mark and no save, the record stays as it was, and a later start can still offer the
    // prologue.
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(userData->Get<player::UserDungeonData>().PrologueSeen());
    EXPECT_EQ(logs.Count(log::Level::Error, "cannot open"), 1);
}

}  // namespace
}  // namespace cb::app
