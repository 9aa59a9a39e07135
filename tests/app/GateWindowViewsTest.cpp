// The gate's views in the window against the local backend program on loopback (port 0, always
// stopped): the server gone mid-session shows the reconnect panel built from its document, and
// the server back hides it once the call goes through; a ban mid-session opens the message with
// the ban's text and, once the player closes it, reboots through the program's reboot.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/AppReboot.h"
#include "app/GameBootstrap.h"
#include "app/GateWindowViews.h"
#include "app/OnlineBoot.h"
#include "fixtures/net/CurlPump.h"
#include "ingame/scene/InGameSceneView.h"
#include "managers/assets/PackagedContent.h"
#include "managers/userdata/UserDataManager.h"
#include "net/api/manager/NetClientManager.h"
#include "platform/assets/Prefab.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"
#include "platform/base/MemoryPreferences.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/io/CurlWebRequests.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "session/auth/AuthHandler.h"
#include "session/gate/NetGate.h"
#include "session/gate/UINetReconnectView.h"
#include "session/sync/PlayerDataSyncHandler.h"
#include "support/LocalBackendProcess.h"
#include "ui/framework/PrefabComponents.h"
#include "ui/framework/PrefabDocumentAssets.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIOkMessage.h"

namespace cb::app {
namespace {

using testsupport::LocalBackendProcess;

// Runs an online boot, the gate and the window views on the test's own thread, one hand-made frame
// at a time. The constructor joins them through static ports: a sync call that fails reaches the
// gate, which drives the views and may ask for a reboot. Frame moves the web layer, the clock and
// the scheduler, and PumpUntil repeats it until a condition holds or time runs out. A test boots
// first, then disturbs the backend and reads the overlay, the popups and the two counters.
constexpr const char* kGateViewsDevice = "window-gate-views-device-77c2";

// Counts the request, then hands over to the program's own reboot, so the bound teardown really
// runs. The count rises at the call itself, before the returned task has finished.
class WindowGateReboot final : public session::IAppReboot {
public:
    platform::async::Task<void> ToTitleAsync() override {
        ++Reboots;
        return AppReboot::ToTitleAsync();
    }
    int Reboots = 0;
};

class GateWindowViewsTest : public ::testing::Test {
protected:
    // Order matters: the server must run before its address and certificate are read, and the
    // gate's ports need the online boot's backend. The steps for the bootstrap come from the
    // online boot too, so it is made last.
    GateWindowViewsTest() {
        (void)ui::RegisterUiPrefabComponents();
        server = std::make_unique<LocalBackendProcess>();
        AppReboot::ResetStatics();
        AppReboot::BindPorts({{}, [this] {
                                  ++teardowns;
                                  GameBootstrap::ResetForReboot();
                                  session::NetGate::ResetForReboot();
                                  session::AuthHandler::ResetForReboot();
                                  // Asks whether the instance exists first, so that a teardown
                                  // does not reach for a client that was never made.
                                  if (net::api::NetClientManager::IsInstanceCreated()) net::api::NetClientManager::Instance().Shutdown();
                              }});
        OnlineBootSettings settings;
        settings.ServerUrl = server->BaseUrl();
        settings.CertificatePath = server->CertificatePath();
        settings.DeviceId = kGateViewsDevice;
        online = std::make_unique<OnlineBoot>(settings, userData, preferences);
        session::NetGate::ResetStatics();
        session::NetGatePorts ports;
        ports.Views = &views;
        ports.Reboot = &reboot;
        ports.Backend = &online->GateBackend();
        // A constant fraction gives the gate the same jitter on every run.
        ports.JitterFraction = [] { return 0.0; };
        // The gate reads the fixture's clock, which moves only in Frame, so it sees the same time
        // as the scheduler.
        ports.MonotonicSeconds = [this] { return time.UnscaledTime; };
        session::NetGate::BindPorts(std::move(ports));
        boot = std::make_unique<GameBootstrap>(online->Steps());
    }
    // The gate's static ports hold pointers to members of this fixture, so they are replaced with
    // empty ones while those members still live. The scheduler is shut down before the objects its
    // tasks may use, and the bootstrap goes before the online boot that supplied its steps.
    ~GateWindowViewsTest() override {
        session::NetGate::ResetStatics();
        session::NetGate::BindPorts({});
        scheduler.Shutdown();
        boot.reset();
        online.reset();
        AppReboot::ResetStatics();
        session::AuthHandler::ResetStatics();
        net::api::NetClientManager::ResetForTesting();
    }

    // The web layer is polled before the tick, so a response that has arrived is there for the
    // tasks of the same frame. Time is the real time since the fixture was made, not a fixed step,
    // so delays measured on it last as long as they say.
    void Frame() {
        online->Web().Poll();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        time.FrameCount++;
        time.Time = time.UnscaledTime = time.RealTime = elapsed;
        scheduler.Tick(time);
    }
    // The condition is tested before the deadline: one that already holds returns true without a
    // frame, and one that the last frame made true still counts even if that frame ran late.
    bool PumpUntil(const std::function<bool()>& done, double seconds = 30.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frame();
            // Waiting on the web layer keeps the loop from spinning; it is skipped once the
            // condition holds.
            if (!done()) online->Web().Wait(5);
        }
        return true;
    }
    template <class T>
    T Run(platform::async::Task<T> task) {
        // An EXPECT does not end the function, so the throw below keeps the result of an
        // unfinished task from being read.
        EXPECT_TRUE(PumpUntil([&task] { return task.IsCompleted(); })) << "the task did not finish";
        if (!task.IsCompleted()) throw std::runtime_error("the task did not finish");
        if constexpr (!std::is_void_v<T>) return std::move(task.Result());
    }
    void BootOnline() {
        const BootstrapResult result = Run(boot->EnsureReadyAsync([](float, const std::string&) {}));
        ASSERT_EQ(result, BootstrapResult::Success) << boot->FailedStep();
    }
    // No view yet counts as Hidden, so this state alone does not prove that the overlay was
    // loaded.
    session::UINetReconnectView::State OverlayState() const {
        session::UINetReconnectView* view = views.ReconnectView();
        return view ? view->CurrentState() : session::UINetReconnectView::State::Hidden;
    }
    // The overlay must be loaded, since it is dereferenced. A path that is not found gives false,
    // just like a part that is switched off.
    bool PartShown(const char* path) const {
        platform::engine::GameObject* part = ingame::FindPath(*views.Overlay(), path);
        return part && part->ActiveSelf();
    }

    log::LogCapture logs;
    std::unique_ptr<LocalBackendProcess> server;
    // From here on the order of the members carries meaning: the scope refers to the scheduler,
    // the prefab loader reads the documents, and the views use the popups. Each is declared after
    // what it needs and so destroyed before it.
    platform::async::Scheduler scheduler;
    platform::async::CurrentSchedulerScope scope{scheduler};
    FrameTime time{};
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    MemoryPreferences preferences;
    managers::UserDataManager userData;
    platform::engine::World world;
    managers::PackagedContent documents{CB_APP_TEST_PACKAGE};
    platform::assets::PrefabContext prefabs{[this](const std::string& address) { return documents.ReadDocument(address); }, nullptr};
    ui::PrefabDocumentAssets popupDocuments{world, prefabs.load};
    // A popup's address counts as available when the packaged documents can resolve it.
    ui::UIManager popups{world, popupDocuments,
                         [this](std::string address) -> platform::async::Task<bool> { co_return documents.Resolve(address).has_value(); }};
    GateWindowViews views{world, prefabs, &popups};
    WindowGateReboot reboot;
    // Raised by the teardown port, whereas Reboots rises when the gate asks; waiting on this one
    // shows that the reboot got as far as tearing down.
    int teardowns = 0;
    std::unique_ptr<OnlineBoot> online;
    std::unique_ptr<GameBootstrap> boot;
};

TEST_F(GateWindowViewsTest, TheServerGoneShowsTheReconnectPanelAndItsReturnHidesIt) {
    BootOnline();
    // The boot's end loads the overlay from its document, hidden.
    ASSERT_TRUE(PumpUntil([this] { return views.Overlay() != nullptr; }, 5.0)) << "the overlay did not load";
    EXPECT_FALSE(views.Overlay()->ActiveSelf());
    // Both are read before the stop, because the second server must take over the same port and
    // data.
    const int port = server->Port();
    const std::string dataDir = server->DataDir();
    server->Stop();

    // The task is kept rather than run to its end: it has to stay pending through the outage and
    // finish later.
    platform::async::Task<session::PlayerDataSyncHandler::LoadResult> load = online->Sync().LoadAllAsync({});
    ASSERT_TRUE(PumpUntil([this] { return OverlayState() == session::UINetReconnectView::State::Connecting; }));
    EXPECT_FALSE(load.IsCompleted());
    // The dimmed panel with its spinner, status and buttons; the title button waits for attempt 4.
    EXPECT_TRUE(views.Overlay()->ActiveSelf());
    EXPECT_TRUE(PartShown("Spinner"));
    EXPECT_TRUE(PartShown("Status"));
    EXPECT_TRUE(PartShown("Buttons"));
    EXPECT_TRUE(PartShown("Buttons/Retry"));
    EXPECT_FALSE(PartShown("Buttons/Title"));
    auto* dim = ingame::FindPath(*views.Overlay(), "Dim")->GetComponent<platform::ui::Image>();
    ASSERT_NE(dim, nullptr);
    // 0xB3 is 179, an alpha of about 0.702; the tolerance of 0.001 is smaller than one colour
    // step, 1/255 or about 0.0039.
    EXPECT_NEAR(dim->GetColor().a, 0xB3 / 255.0f, 1e-3);

    // The attempt line waits for the second attempt, which follows the first probe's failure
    // against the stopped server.
    EXPECT_FALSE(PartShown("Detail"));
    ASSERT_TRUE(PumpUntil([this] { return PartShown("Detail"); }, 10.0));
    EXPECT_FALSE(ingame::FindPath(*views.Overlay(), "Detail")->GetComponent<platform::ui::Label>()->Text().empty());
    EXPECT_EQ(OverlayState(), session::UINetReconnectView::State::Connecting);

    LocalBackendProcess::Options options;
    options.DataDir = dataDir;
    // The client keeps the address it was given at the boot, so only a server on the same port can
    // answer its retries.
    options.ExtraArgs = {"--port", std::to_string(port)};
    auto back = std::make_unique<LocalBackendProcess>(options);
    // This is the load begun while the server was down; it must end well without being called
    // again.
    const session::PlayerDataSyncHandler::LoadResult loaded = Run(std::move(load));
    EXPECT_EQ(loaded.Status, session::PlayerDataSyncHandler::SyncOutcome::Ok);
    EXPECT_EQ(OverlayState(), session::UINetReconnectView::State::Hidden);
    EXPECT_FALSE(views.Overlay()->ActiveSelf());
    EXPECT_EQ(reboot.Reboots, 0);
    back->Stop();
}

TEST_F(GateWindowViewsTest, ABanMidSessionShowsItsMessageAndClosingItReboots) {
    BootOnline();
    // The id is dereferenced for the request below, so the test stops here if there is none.
    ASSERT_TRUE(session::AuthHandler::PlayerId().has_value());
    const std::string body = nlohmann::json{{"playerId", *session::AuthHandler::PlayerId()}, {"action", "ban"}}.dump();
    // This changes the account on the server; the load that follows is the call that brings the
    // ban to the client.
    testnet::RealTimeFrames::Control(online->Web(), server->BaseUrl(), "POST", "/_test/account", body);

    const session::PlayerDataSyncHandler::LoadResult loaded = Run(online->Sync().LoadAllAsync({}));
    EXPECT_EQ(loaded.Block, session::NetBlock::Banned);
    ASSERT_TRUE(PumpUntil([this] { return popups.IsOpen(ui::UIOkMessage::Key); }, 10.0)) << "the ban's message did not open";
    // The expected text is taken from the gate, so a new wording does not break the test.
    const std::string banText = session::NetGate::BlockMessage(session::NetBlock::Banned);
    bool shown = false;
    for (platform::ui::Label* label : popups.Root().GetComponentsInChildren<platform::ui::Label>())
        if (label->Text() == banText) shown = true;
    EXPECT_TRUE(shown) << "no label shows the ban's text";
    // The reboot waits for the player.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(teardowns, 0);

    // The player presses OK.
    ui::UIOkMessage* message = popups.Root().GetComponentInChildren<ui::UIOkMessage>();
    ASSERT_NE(message, nullptr);
    message->OnOk();
    // The teardown runs in later frames, so the counters are checked only after pumping.
    ASSERT_TRUE(PumpUntil([this] { return teardowns > 0; }, 10.0));
    EXPECT_EQ(reboot.Reboots, 1);
    EXPECT_FALSE(session::AuthHandler::IsAuthenticated());
}

}  // namespace
}  // namespace cb::app
