// The run save kept on the local backend program (loopback, port 0, verified HTTPS): a run's
// save written through the run save service reaches the server with the player's records, the
// next start of the program finds it there to resume from, and a deleted save is gone there too.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/GameBootstrap.h"
#include "app/OnlineBoot.h"
#include "fixtures/session/GateRecorders.h"
#include "managers/userdata/UserDataManager.h"
#include "net/api/manager/NetClientManager.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"
#include "platform/base/MemoryPreferences.h"
#include "platform/io/CurlWebRequests.h"
#include "player/user/UserDungeonProgressData.h"
#include "run/controller/ServiceRunSaveStore.h"
#include "services/growth/IServiceHost.h"
#include "services/run/DungeonSaveService.h"
#include "session/auth/AuthHandler.h"
#include "session/gate/NetGate.h"
#include "session/sync/PlayerDataSyncHandler.h"
#include "support/LocalBackendProcess.h"

namespace cb::app {
namespace {

// Boots the program three times inside one process against one backend and one device id, checking
// the save blob in the newly loaded profile after each boot. Between boots the fixture destroys
// the user data, online, gate and bootstrap objects, while the server, preferences and scheduler
// live on, so a blob seen after a reboot cannot come from the old user data object. Nothing runs
// in the background by itself: asynchronous work advances when the test pumps frames, which poll
// the web requests and then tick the scheduler.
constexpr const char* kSaveDevice = "loopback-run-save-device-7a21";

// Each service operation's frame is given at once; the dirty records go to the server.
class SyncingServiceHost final : public services::IServiceHost {
public:
    explicit SyncingServiceHost(session::PlayerDataSyncHandler& sync) : sync_(sync) {}
    platform::async::Task<void> YieldAsync() override { co_return; }
    // The outcome of the sync is dropped, so the caller is not told whether the records arrived;
    // the test learns that from the blob after the next boot.
    platform::async::Task<void> SaveDirtyAsync() override {
        auto saving = sync_.SaveDirtyAsync({});
        (void)co_await saving;
    }

private:
    session::PlayerDataSyncHandler& sync_;
};

class RunSaveLoopbackTest : public ::testing::Test {
protected:
    RunSaveLoopbackTest() { server = std::make_unique<testsupport::LocalBackendProcess>(); }
    ~RunSaveLoopbackTest() override {
        Stop();
        net::api::NetClientManager::ResetForTesting();
        scheduler.Shutdown();
    }

    // Tears down in reverse order of creation, because the bootstrap and gate were built from the
    // online object, which was itself built over the user data. Binding empty ports last drops the
    // raw pointers and the clock callback that StartAndBoot handed to the gate's static state. On
    // a first start the pointers are null and the resets do nothing.
    void Stop() {
        boot.reset();
        gate.reset();
        online.reset();
        userData.reset();
        session::AuthHandler::ResetStatics();
        session::NetGate::ResetStatics();
        session::NetGate::BindPorts({});
    }

    // One start of the program over the same device, booted to the loaded profile.
    void StartAndBoot() {
        Stop();
        net::api::NetClientManager::ResetForTesting();
        userData = std::make_unique<managers::UserDataManager>();
        OnlineBootSettings settings;
        settings.ServerUrl = server->BaseUrl();
        settings.CertificatePath = server->CertificatePath();
        settings.DeviceId = kSaveDevice;
        online = std::make_unique<OnlineBoot>(settings, *userData, preferences);
        gate = std::make_unique<testsession::GateRecorders>(&online->GateBackend());
        session::NetGatePorts ports;
        ports.Views = &gate->Views;
        ports.Analytics = &gate->Analytics;
        ports.Backend = &online->GateBackend();
        ports.JitterFraction = [] { return 0.0; };
        // This clock moves only when Frame() writes a new time, so gate timing stands still while
        // the test is not pumping.
        ports.MonotonicSeconds = [this] { return time.UnscaledTime; };
        session::NetGate::BindPorts(std::move(ports));
        boot = std::make_unique<GameBootstrap>(online->Steps());
        auto ready = boot->EnsureReadyAsync([](float, const std::string&) {});
        // A fatal assertion here leaves only this method, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(PumpUntil([&ready] { return ready.IsCompleted(); }));
        ASSERT_EQ(ready.Result(), BootstrapResult::Success) << boot->FailedStep();
    }

    // Polling comes before the tick so that tasks resumed in this frame can see the responses just
    // received. Time is measured from the fixture's creation and keeps growing across reboots.
    void Frame() {
        online->Web().Poll();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        time.FrameCount++;
        time.Time = time.UnscaledTime = time.RealTime = elapsed;
        scheduler.Tick(time);
    }
    // Checks the condition before the deadline, so one that already holds returns true without
    // running a frame. False means the real-time limit passed first.
    bool PumpUntil(const std::function<bool()>& done, double seconds = 30.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frame();
            if (!done()) online->Web().Wait(5);
        }
        return true;
    }

    // The reference points into the current user data and dies with it, so fetch it again after
    // each boot.
    player::UserDungeonProgressData& Progress() { return userData->Get<player::UserDungeonProgressData>(); }

    log::LogCapture logs;
    std::unique_ptr<testsupport::LocalBackendProcess> server;
    platform::async::Scheduler scheduler;
    // Declared after the scheduler so that it is destroyed before it.
    platform::async::CurrentSchedulerScope scope{scheduler};
    FrameTime time{};
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    MemoryPreferences preferences;
    std::unique_ptr<managers::UserDataManager> userData;
    std::unique_ptr<OnlineBoot> online;
    std::unique_ptr<testsession::GateRecorders> gate;
    std::unique_ptr<GameBootstrap> boot;
};

TEST_F(RunSaveLoopbackTest, ARunSavedThroughTheServiceIsOnTheServerAtTheNextStartAndADeleteRemovesIt) {
    const std::string older = R"({"ChapterIndex":0,"CurrentNodeId":3})";
    const std::string newer = R"({"ChapterIndex":1,"CurrentNodeId":7})";
    ASSERT_NO_FATAL_FAILURE(StartAndBoot());
    EXPECT_TRUE(Progress().Data().SaveBlob.empty());
    {
        // The inner block ends the store, service and host before the next boot destroys the sync
        // handler the host refers to.
        SyncingServiceHost host(online->Sync());
        services::DungeonSaveService service(host, Progress());
        run::ServiceRunSaveStore store(service, Progress().Data().SaveBlob);
        EXPECT_TRUE(store.Save(older, 0, "1.0.0"));
        // No frame is pumped between the two saves, so the second is requested before the test has
        // let the first make progress; the newer one must win.
        EXPECT_TRUE(store.Save(newer, 1, "1.0.0"));
        ASSERT_TRUE(PumpUntil([&store] { return store.Idle(); }));
    }
    EXPECT_EQ(logs.Count(log::Level::Error), 0);

    // The program again: the profile loaded from the server holds the newest save.
    ASSERT_NO_FATAL_FAILURE(StartAndBoot());
    EXPECT_EQ(Progress().Data().SaveBlob, newer);
    {
        SyncingServiceHost host(online->Sync());
        services::DungeonSaveService service(host, Progress());
        run::ServiceRunSaveStore store(service, Progress().Data().SaveBlob);
        EXPECT_EQ(store.Load(), newer);
        store.Delete();
        ASSERT_TRUE(PumpUntil([&store] { return store.Idle(); }));
    }

    // Delete returns nothing to check, so a third boot reads the profile afresh to show the blob
    // is gone.
    ASSERT_NO_FATAL_FAILURE(StartAndBoot());
    EXPECT_TRUE(Progress().Data().SaveBlob.empty());
}

}  // namespace
}  // namespace cb::app
