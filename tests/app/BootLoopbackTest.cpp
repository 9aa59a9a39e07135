// The boot against the local backend program on loopback (port 0, verified HTTPS, frames on real
// time): a first start makes the device's guest account, a second start over the same device
// finds it again, an app below the server's minimum version stops at the gate, the server gone
// and back mid-session brings the reconnect overlay and then the call through, a 5xx during
// the profile's load fails the boot and the retry's new boot succeeds, and a ban mid-session
// kicks the player back to the title through the reboot.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/AppReboot.h"
#include "app/BootTables.h"
#include "app/ShippedTables.h"
#include "catalog/lookup/SpecManager.h"
#include "core/lz4/LZ4SizePrefixedBlock.h"
#include "tables/manager/SpecDataManager.h"
#include "tables/manager/SpecVersion.h"
#include "tables/payload/SpecPayloadDecoder.h"
#include "tables/payload/SpecPayloadWriter.h"
#include "tables/store/RuntimeSpecDataCache.h"
#include "tests/fixtures/StoreFixture.h"
#include "app/GameBootstrap.h"
#include "app/OnlineBoot.h"
#include "fixtures/net/CurlPump.h"
#include "fixtures/session/GateRecorders.h"
#include "managers/userdata/UserDataManager.h"
#include "net/api/manager/NetClientManager.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"
#include "platform/base/MemoryPreferences.h"
#include "platform/io/CurlWebRequests.h"
#include "session/auth/AuthHandler.h"
#include "session/gate/NetGate.h"
#include "session/sync/PlayerDataSyncHandler.h"
#include "support/LocalBackendProcess.h"

namespace cb::app {
namespace {

using testsupport::LocalBackendProcess;

constexpr const char* kDevice = "loopback-boot-device-5e1f";

// The gate's reboot port over the program's reboot.
class RebootToTitle final : public session::IAppReboot {
public:
    platform::async::Task<void> ToTitleAsync() override {
        ++Reboots;
        return AppReboot::ToTitleAsync();
    }
    int Reboots = 0;
};

class BootLoopbackTest : public ::testing::Test {
protected:
    BootLoopbackTest() {
        server = std::make_unique<LocalBackendProcess>();
        AppReboot::ResetStatics();
        // Without a scene service the reboot is its teardown: what the session had goes.
        AppReboot::BindPorts({{}, [this] {
                                  GameBootstrap::ResetForReboot();
                                  session::NetGate::ResetForReboot();
                                  session::AuthHandler::ResetForReboot();
                                  if (net::api::NetClientManager::IsInstanceCreated()) net::api::NetClientManager::Instance().Shutdown();
                              }});
    }
    ~BootLoopbackTest() override {
        gate.reset();
        boot.reset();
        online.reset();
        AppReboot::ResetStatics();
        net::api::NetClientManager::ResetForTesting();
        scheduler.Shutdown();
    }

    // One start of the program: the server side and the boot over the same device (with the
    // tables the boot syncs, when given).
    void Start(std::optional<OnlineBootTables> tables = std::nullopt) {
        gate.reset();
        boot.reset();
        online.reset();
        net::api::NetClientManager::ResetForTesting();
        OnlineBootSettings settings;
        settings.ServerUrl = server->BaseUrl();
        settings.CertificatePath = server->CertificatePath();
        settings.DeviceId = kDevice;
        online = std::make_unique<OnlineBoot>(settings, userData, preferences);
        gate = std::make_unique<testsession::GateRecorders>(&online->GateBackend());
        session::NetGatePorts ports;
        ports.Views = &gate->Views;
        ports.Reboot = &reboot;
        ports.Analytics = &gate->Analytics;
        ports.Backend = &online->GateBackend();
        ports.JitterFraction = [] { return 0.0; };
        ports.MonotonicSeconds = [this] { return time.UnscaledTime; };
        session::NetGate::BindPorts(std::move(ports));
        if (tables) online->BindTables(std::move(*tables));
        boot = std::make_unique<GameBootstrap>(online->Steps());
    }

    void Frame() {
        online->Web().Poll();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        time.FrameCount++;
        time.Time = time.UnscaledTime = time.RealTime = elapsed;
        scheduler.Tick(time);
    }
    bool PumpUntil(const std::function<bool()>& done, double seconds = 30.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frame();
            if (!done()) online->Web().Wait(5);
        }
        return true;
    }
    template <class T>
    T Run(platform::async::Task<T> task) {
        EXPECT_TRUE(PumpUntil([&task] { return task.IsCompleted(); })) << "the task did not finish";
        if (!task.IsCompleted()) throw std::runtime_error("the task did not finish");
        if constexpr (!std::is_void_v<T>) return std::move(task.Result());
    }
    BootstrapResult Boot() {
        progress.clear();
        return Run(boot->EnsureReadyAsync([this](float f, const std::string& m) { progress.push_back({f, m}); }));
    }
    nlohmann::json Control(const std::string& path, const std::string& body) {
        return testnet::RealTimeFrames::Control(online->Web(), server->BaseUrl(), "POST", path, body);
    }
    void ExpectNoSecretLogged() {
        // The guest login's credential is the device's id until a guest id of its own is kept.
        const std::string guest = preferences.GetString("AccountLink_GuestId", kDevice);
        for (const auto& entry : logs.Entries()) EXPECT_EQ(entry.Message.find(guest), std::string::npos) << entry.Message;
    }

    log::LogCapture logs;
    std::unique_ptr<LocalBackendProcess> server;
    platform::async::Scheduler scheduler;
    platform::async::CurrentSchedulerScope scope{scheduler};
    FrameTime time{};
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    MemoryPreferences preferences;
    managers::UserDataManager userData;
    RebootToTitle reboot;
    std::unique_ptr<OnlineBoot> online;
    std::unique_ptr<testsession::GateRecorders> gate;
    std::unique_ptr<GameBootstrap> boot;
    std::vector<std::pair<float, std::string>> progress;
};

TEST_F(BootLoopbackTest, AFirstStartMakesTheGuestAccountAndASecondStartFindsItAgain) {
    Start();
    ASSERT_EQ(Boot(), BootstrapResult::Success) << boot->FailedStep();
    EXPECT_TRUE(boot->IsReady());
    EXPECT_TRUE(session::AuthHandler::IsNewUser());
    const int64_t uid = session::AuthHandler::Uid();
    EXPECT_GT(uid, 0);
    EXPECT_TRUE(session::NetGate::Interactive());
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back().first, 1.0f);
    ExpectNoSecretLogged();

    // The program again on the same device: the same account, not a new one.
    session::AuthHandler::ResetStatics();
    session::NetGate::ResetStatics();
    Start();
    ASSERT_EQ(Boot(), BootstrapResult::Success) << boot->FailedStep();
    EXPECT_FALSE(session::AuthHandler::IsNewUser());
    EXPECT_EQ(session::AuthHandler::Uid(), uid);
}

TEST_F(BootLoopbackTest, AnAppBelowTheMinimumVersionStopsAtTheGateBeforeAnyLogin) {
    Start();
    Control("/_test/versions", R"({"minimum":"9.0.0"})");
    EXPECT_EQ(Boot(), BootstrapResult::VersionForceUpdate);
    EXPECT_EQ(boot->FailedStep(), "version");
    EXPECT_FALSE(session::AuthHandler::IsAuthenticated());
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), (std::pair<float, std::string>{1.0f, "업데이트가 필요합니다"}));
}

TEST_F(BootLoopbackTest, TheServerGoneAndBackBringsTheReconnectOverlayThenTheCallGoesThrough) {
    Start();
    ASSERT_EQ(Boot(), BootstrapResult::Success) << boot->FailedStep();
    const int port = server->Port();
    const std::string dataDir = server->DataDir();
    server->Stop();

    platform::async::Task<session::PlayerDataSyncHandler::LoadResult> load = online->Sync().LoadAllAsync({});
    ASSERT_TRUE(PumpUntil([this] { return gate->Views.View.State == testsession::RecordingReconnectView::Shown::Connecting; }));
    EXPECT_FALSE(load.IsCompleted());

    LocalBackendProcess::Options options;
    options.DataDir = dataDir;
    options.ExtraArgs = {"--port", std::to_string(port)};
    auto back = std::make_unique<LocalBackendProcess>(options);
    const session::PlayerDataSyncHandler::LoadResult loaded = Run(std::move(load));
    EXPECT_EQ(loaded.Status, session::PlayerDataSyncHandler::SyncOutcome::Ok);
    EXPECT_EQ(gate->Views.View.State, testsession::RecordingReconnectView::Shown::Hidden);
    EXPECT_GE(gate->Views.View.Count("ShowConnecting"), 1);
    EXPECT_EQ(reboot.Reboots, 0);
    back.reset();
}

TEST_F(BootLoopbackTest, A5xxDuringTheProfileLoadFailsTheBootAndTheRetryBootsAgain) {
    Start();
    testnet::RealTimeFrames::Control(online->Web(), server->BaseUrl(), "POST", "/_test/fault",
                                     R"({"route":"/api/player-data/list","kind":"500","nth":1})");
    EXPECT_EQ(Boot(), BootstrapResult::PlayerDataSyncFailed);
    EXPECT_EQ(boot->FailedStep(), "profile");
    EXPECT_EQ(progress.back(), (std::pair<float, std::string>{1.0f, "유저 데이터 동기화 실패"}));

    // The title's retry is the reboot: the next boot runs anew and gets through.
    Run(AppReboot::ToTitleAsync());
    EXPECT_FALSE(boot->IsReady());
    EXPECT_EQ(Boot(), BootstrapResult::Success) << boot->FailedStep();
}

TEST_F(BootLoopbackTest, ABanMidSessionKicksThePlayerBackToTheTitle) {
    Start();
    ASSERT_EQ(Boot(), BootstrapResult::Success) << boot->FailedStep();
    ASSERT_TRUE(session::AuthHandler::PlayerId().has_value());
    const std::string body = nlohmann::json{{"playerId", *session::AuthHandler::PlayerId()}, {"action", "ban"}}.dump();
    Control("/_test/account", body);

    const session::PlayerDataSyncHandler::LoadResult loaded = Run(online->Sync().LoadAllAsync({}));
    EXPECT_EQ(loaded.Block, session::NetBlock::Banned);
    ASSERT_TRUE(PumpUntil([this] { return reboot.Reboots > 0 && !boot->IsReady(); }, 10.0));
    EXPECT_EQ(gate->Views.Blocked.size(), 1u);
    EXPECT_FALSE(session::AuthHandler::IsAuthenticated());

    // The title's new boot finds the account banned and says so.
    EXPECT_EQ(Boot(), BootstrapResult::Banned);
    EXPECT_EQ(boot->LastBlock(), session::NetBlock::Banned);
    EXPECT_EQ(boot->FailedStep(), "login");
}

TEST_F(BootLoopbackTest, ATableRefreshBetweenStartsUsesTheNewTablesAndTheNextStartReadsThemFromTheCache) {
    namespace fs = std::filesystem;
    testsupport::TempDir folders;
    ProgramOptions options;
    options.Data = folders.Path() / "device";
    options.Package = CB_APP_TEST_PACKAGE;
    std::ostringstream err;
    int code = 0;
    auto shipped = ShippedTables::Open(options, err, code);
    ASSERT_TRUE(shipped) << err.str();
    auto tables = std::make_unique<BootTables>(*shipped, *options.Data);
    const auto card = [&shipped](int32_t id) { return shipped->Service().Spec()->Card()->Get(id); };

    // The server's next tables: the shipped ones one version on, their first card changed.
    const int32_t version = shipped->Shipped().GetSpecGameVersion();
    const std::optional<std::vector<uint8_t>> payload = shipped->Shipped().GetSpecGame();
    ASSERT_TRUE(payload);
    tables::SpecRowSet rows = tables::SpecPayloadDecoder::Decode(core::LZ4SizePrefixedBlock::Decompress(*payload));
    ASSERT_FALSE(rows.Of<tables::CardRow>().empty());
    const int32_t id = rows.Of<tables::CardRow>().front().Id;
    const int32_t limit = rows.Of<tables::CardRow>().front().LimitCount;
    rows.Of<tables::CardRow>().front().LimitCount = limit + 7;
    const fs::path content = folders.Path() / "next-content";
    tables::testing::WriteShippedDb(content / "specdata",
                                    tables::testing::ShippedContent::Usual(version + 1, tables::SpecPayloadWriter::Write(rows),
                                                                           shipped->Shipped().GetSpecLanguageVersion(),
                                                                           shipped->Shipped().GetSpecLanguage().value_or("{}")));
    fs::copy_file(fs::path(CB_APP_TEST_PACKAGE) / "BackendProtocol.json", content / "BackendProtocol.json");

    // The server serves the shipped version: the shipped tables stay.
    Start(tables->Tables());
    ASSERT_EQ(Boot(), BootstrapResult::Success) << boot->FailedStep();
    EXPECT_EQ(tables::SpecVersion::Game(), version);
    ASSERT_NE(card(id), nullptr);
    EXPECT_EQ(card(id)->LimitCount, limit);

    // The server is updated between two starts: the next boot downloads, loads and caches them.
    // The first server's folder (its data) stays while the updated one serves it.
    const std::unique_ptr<LocalBackendProcess> first = std::move(server);
    first->Stop();
    const std::string dataDir = first->DataDir();
    LocalBackendProcess::Options updated;
    updated.DataDir = dataDir;
    updated.ExtraArgs = {"--content", content.string()};
    server = std::make_unique<LocalBackendProcess>(updated);
    session::AuthHandler::ResetStatics();
    session::NetGate::ResetStatics();
    Start(tables->Tables());
    ASSERT_EQ(Boot(), BootstrapResult::Success) << boot->FailedStep();
    EXPECT_EQ(tables::SpecVersion::Game(), version + 1);
    EXPECT_EQ(card(id)->LimitCount, limit + 7);
    EXPECT_EQ(tables->Cache().GetSpecGameVersion(tables::SpecDataSource::Cache), version + 1);

    // The program again: it opens the shipped tables, starts with the newer ones of its cache,
    // and its boot finds them at the server's version (a download would fail here).
    boot.reset();
    online.reset();
    tables.reset();
    shipped.reset();
    shipped = ShippedTables::Open(options, err, code);
    ASSERT_TRUE(shipped) << err.str();
    EXPECT_EQ(card(id)->LimitCount, limit);
    tables = std::make_unique<BootTables>(*shipped, *options.Data);
    // Before it reads them, the program takes the newer tables the device keeps.
    ASSERT_TRUE(tables->LoadLatest());
    EXPECT_EQ(card(id)->LimitCount, limit + 7);
    session::AuthHandler::ResetStatics();
    session::NetGate::ResetStatics();
    Start(tables->Tables());
    Control("/_test/fault", R"({"route":"/api/spec/data","kind":"500","probability":1.0})");
    ASSERT_EQ(Boot(), BootstrapResult::Success) << boot->FailedStep();
    EXPECT_EQ(tables::SpecVersion::Game(), version + 1);
    EXPECT_EQ(card(id)->LimitCount, limit + 7);
    boot.reset();
    online.reset();
    tables.reset();
}

}  // namespace
}  // namespace cb::app
