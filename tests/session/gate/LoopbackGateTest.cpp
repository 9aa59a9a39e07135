// A subset of the fault matrix over verified HTTPS against the local backend program on loopback
// (libcurl polled each frame, a two-second time-out, the gate's waits on real time).

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "fixtures/net/CurlPump.h"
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
        : web(std::make_unique<platform::io::CurlWebRequests>(platform::io::CurlWebRequestOptions{server.CertificatePath(), 64LL << 20})),
          authApi(Clients()),
          gateBackend(authApi, [this] { return CheckVersionProbeAsync(lobby.get()); }),
          ports(&gateBackend) {
        const net::NetClientConfig config = testnet::LoopbackConfig(server.BaseUrl(), web.get(), "loopback-device", 2);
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

    template <class T>
    T Run(platform::async::Task<T> task) {
        return frames.Run(*web, std::move(task));
    }
    nlohmann::json Control(const std::string& method, const std::string& path, const std::string& body = {}) {
        return testnet::RealTimeFrames::Control(*web, server.BaseUrl(), method, path, body);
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
    platform::async::Task<NetCallResult> Save(net::api::PlayerDataSetRequest& request, NetCallKind kind = NetCallKind::Mutation) {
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
    platform::async::Scheduler scheduler;
    platform::async::CurrentSchedulerScope scope{scheduler};
    testnet::RealTimeFrames frames{scheduler};
    std::unique_ptr<platform::io::CurlWebRequests> web;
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
    const double start = frames.Now();
    const NetCallResult timeout = Run(Save(held));
    EXPECT_EQ(timeout.Outcome, NetOutcome::Unknown);
    // Two seconds of time-out and two of back-off (frames are polled every few milliseconds).
    EXPECT_GE(frames.Now() - start, 3.9);
    EXPECT_LT(frames.Now() - start, 9.0);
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
