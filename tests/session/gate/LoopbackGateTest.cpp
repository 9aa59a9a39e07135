// A subset of the fault matrix over verified HTTPS against the local backend program on loopback
// (libcurl polled each frame, a two-second time-out, the gate's waits on real time).

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "fixtures/net/NetFixture.h"
#include "fixtures/session/GateRecorders.h"
#include "net/api/clients/AuthClient.h"
#include "net/api/clients/LobbyClient.h"
#include "net/api/clients/PlayerDataClient.h"
#include "net/api/records/PlayerDataRecords.h"
#include "platform/base/Log.h"
#include "platform/io/CurlWebRequests.h"
#include "session/auth/AuthGateBackend.h"
#include "session/auth/NetSessionApi.h"
#include "support/LocalBackendProcess.h"

namespace cb::session {
namespace {

class LoopbackGateTest : public ::testing::Test {
protected:
    LoopbackGateTest()
        : web(std::make_unique<io::CurlWebRequests>(io::CurlWebRequestOptions{server.CertificatePath(), 64LL << 20})),
          authApi(Clients()),
          gateBackend(authApi, [this] { return CheckVersionProbeAsync(lobby.get()); }),
          ports(&gateBackend) {
        net::NetClientConfig config;
        config.BaseUrl = server.BaseUrl();
        config.Store = net::StoreMap::GooglePlay;
        config.Version = "1.0.0";
        config.BundleName = "com.example.cardbattle";
        config.DeviceId = "loopback-device";
        config.WebRequests = web.get();
        config.TimeoutSeconds = 2;
        manager.Startup(config);
        auth = std::make_unique<net::api::AuthClient>(*manager.InternalConfig());
        lobby = std::make_unique<net::api::LobbyClient>(*manager.InternalConfig());
        playerData = std::make_unique<net::api::PlayerDataClient>(*manager.InternalConfig());
        AuthHandler::ResetStatics();
        AuthHandler::BindPorts({&authApi, nullptr, [] { return std::string("loopback-guest-5c1e"); }});
    }
    ~LoopbackGateTest() override {
        AuthHandler::ResetStatics();
        AuthHandler::BindPorts({});
        auth.reset();
        lobby.reset();
        playerData.reset();
        manager.Shutdown();
    }

    NetSessionClients Clients() {
        NetSessionClients clients;
        clients.IsStarted = [this] { return manager.IsStarted(); };
        clients.Auth = [this]() -> net::api::IAuthClient* { return auth.get(); };
        clients.Lobby = [this]() -> net::api::ILobbyClient* { return lobby.get(); };
        return clients;
    }

    // Frames on real time, as the program's loop runs them.
    template <class T>
    T Run(async::Task<T> task, double seconds = 30.0) {
        const auto start = std::chrono::steady_clock::now();
        while (!task.IsCompleted()) {
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (elapsed > seconds) throw std::runtime_error("the call did not finish");
            web->Poll();
            time.FrameCount++;
            time.Time = time.UnscaledTime = time.RealTime = base + elapsed;
            scheduler.Tick(time);
            if (!task.IsCompleted()) web->Wait(5);
        }
        base = time.UnscaledTime;
        return std::move(task.Result());
    }

    nlohmann::json Control(const std::string& method, const std::string& path, const std::string& body = {}) {
        auto request = web->Send(io::WebRequestSpec{server.BaseUrl() + path, method, {}, testnet::Bytes(body),
                                                    "application/json", 5});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!request->IsDone() && std::chrono::steady_clock::now() < deadline) {
            web->Poll();
            if (!request->IsDone()) web->Wait(5);
        }
        EXPECT_EQ(request->ResponseCode(), 200) << path;
        return nlohmann::json::parse(testnet::Text(request->Downloaded()), nullptr, false);
    }
    void Arm(const std::string& route, const std::string& kind, const std::string& extra = R"("nth":1)") {
        Control("POST", "/_test/fault", R"({"route":")" + route + R"(","kind":")" + kind + R"(",)" + extra + "}");
    }
    int Applied(const std::string& requestId) {
        int applied = 0;
        const nlohmann::json log = Control("GET", "/_test/log");
        for (const auto& entry : log["data"]) {
            applied += entry["requestId"] == requestId && entry["outcome"] == "applied" ? 1 : 0;
        }
        return applied;
    }
    async::Task<NetCallResult> Save(net::api::PlayerDataSetRequest& request, NetCallKind kind = NetCallKind::Mutation) {
        NetGate::Call call = [this, &request]() { return playerData->SetAsync(&request); };
        return NetGate::RunAsync(call, kind, false, true, true, {}, "SaveDirtyAsync");
    }
    static net::api::PlayerDataSetRequest SaveRequest(const std::string& id) {
        net::api::PlayerDataSetRequest request;
        request.SetRequestId(id);
        net::api::StringMap<std::string> data;
        data.Set("user_card", R"({"c":1})");
        request.PlayerDatas = data;
        return request;
    }

    log::LogCapture logs;
    testsupport::LocalBackendProcess server;
    async::Scheduler scheduler;
    async::CurrentSchedulerScope scope{scheduler};
    FrameTime time{};
    double base = 0.0;
    std::unique_ptr<io::CurlWebRequests> web;
    testnet::TestManager manager;
    std::unique_ptr<net::api::AuthClient> auth;
    std::unique_ptr<net::api::LobbyClient> lobby;
    std::unique_ptr<net::api::PlayerDataClient> playerData;
    NetAuthApi authApi;
    AuthGateBackend gateBackend;
    testsession::GateRecorders ports;
};

TEST_F(LoopbackGateTest, TimeoutsCutAnswersAndALostSessionOverHttps) {
    ASSERT_TRUE(Run(AuthHandler::LoginAsGuestAsync({})).IsOk());
    NetGate::EnableInteractive();

    // A held answer to a Mutation: the client gives up after two seconds, the reconnect probes
    // two seconds later, and the save is not sent again; the server applied it once.
    Arm("/api/player-data/set", "hold", R"("nth":1,"holdMs":4000)");
    auto held = SaveRequest("loop-save-1");
    const double start = base;
    const NetCallResult timeout = Run(Save(held));
    EXPECT_EQ(timeout.Outcome, NetOutcome::Unknown);
    // Two seconds of time-out and two of back-off (frames are polled every few milliseconds).
    EXPECT_GE(base - start, 3.9);
    EXPECT_LT(base - start, 9.0);
    EXPECT_EQ(Applied("loop-save-1"), 1);

    // The connection cut half-way after the commit: unknown, applied once.
    Arm("/api/player-data/set", "close");
    auto cut = SaveRequest("loop-save-2");
    EXPECT_EQ(Run(Save(cut)).Outcome, NetOutcome::Unknown);
    EXPECT_EQ(Applied("loop-save-2"), 1);

    // A lost session: a re-login with the same credentials, then the same request again.
    Arm("/api/player-data/set", "401", R"("nth":1,"errorType":"SESSION_INVALID")");
    auto lost = SaveRequest("loop-save-3");
    const int64_t uid = AuthHandler::Uid();
    EXPECT_TRUE(Run(Save(lost)).IsSuccess());
    EXPECT_EQ(AuthHandler::Uid(), uid);
    EXPECT_EQ(Applied("loop-save-3"), 1);

    // No secret in the log: the guest id.
    for (const auto& entry : logs.Entries()) EXPECT_EQ(entry.Message.find("loopback-guest-5c1e"), std::string::npos);
}

}  // namespace
}  // namespace cb::session
