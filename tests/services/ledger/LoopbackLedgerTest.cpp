// The ledger over verified HTTPS against the local backend program on loopback, with the
// program really stopped or killed and started again over the same data folder: a spend whose
// answer is held past the client's time-out, and a spend cut off by a SIGKILL of the server.
// Every client object is rebuilt over the same journal and last saved record for the next
// online boot. Afterwards the server's coins are the initial ones less what the player was told
// was spent, the balances are the server's plus the pending amounts, no request id was applied
// twice and no journal is left.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>

#include "fixtures/net/CurlPump.h"
#include "fixtures/net/NetFixture.h"
#include "fixtures/session/GateRecorders.h"
#include "fixtures/session/LoopbackSessionClients.h"
#include "net/api/clients/AuthClient.h"
#include "net/api/clients/InventoryClient.h"
#include "net/api/clients/LobbyClient.h"
#include "platform/io/CurlWebRequests.h"
#include "services/ledger/GatedInventoryTransport.h"
#include "services/ledger/InventoryClientCalls.h"
#include "session/auth/AuthGateBackend.h"
#include "session/auth/NetSessionApi.h"
#include "support/LocalBackendProcess.h"
#include "tests/services/ledger/LedgerFixture.h"

namespace cb::services::testing {
namespace {

using testsupport::LocalBackendProcess;

constexpr const char* kGuest = "loopback-ledger-guest-91d2";

class LoopbackLedgerTest : public LedgerTest {
protected:
    LoopbackLedgerTest() : authApi(Clients()), gateBackend(authApi, [this] { return Probe(); }), ports(&gateBackend) {}

    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // The client's crash is simulated by dropping its objects while their calls are still
        // suspended on the network; those frames are never resumed, which the leak checker
        // rightly reports (and the frame pool then hands their blocks to later tests).
        GTEST_SKIP() << "the simulated client crash abandons suspended calls";
#endif
        LedgerTest::SetUp();
        first = std::make_unique<LocalBackendProcess>();
        Connect(*first);
        Login();
        Build();
        Run(ledger_->InitializeAsync());
    }
    void TearDown() override {
        ledger_.reset();
        Disconnect();
        session::AuthHandler::ResetStatics();
        session::AuthHandler::BindPorts({});
        second.reset();
        first.reset();
        LedgerTest::TearDown();
    }

    // The boot's guest login (the same guest every time, so the same account).
    void Login() {
        session::AuthHandler::ResetStatics();
        session::AuthHandler::BindPorts({&authApi, nullptr, [] { return std::string(kGuest); }});
        ASSERT_TRUE(Run(session::AuthHandler::LoginAsGuestAsync({})).IsOk());
        session::NetGate::EnableInteractive();
    }
    // The shared client, the inventory calls and the gated transport over one running server.
    void Connect(LocalBackendProcess& server) {
        live = &server;
        web = std::make_unique<platform::io::CurlWebRequests>(platform::io::CurlWebRequestOptions{server.CertificatePath(), 64LL << 20});
        const net::NetClientConfig config = testnet::LoopbackConfig(server.BaseUrl(), web.get(), "loopback-ledger", 2);
        manager = std::make_unique<testnet::TestManager>();
        manager->Startup(config);
        auth = std::make_unique<net::api::AuthClient>(*manager->InternalConfig());
        lobby = std::make_unique<net::api::LobbyClient>(*manager->InternalConfig());
        inventory = std::make_unique<net::api::InventoryClient>(*manager->InternalConfig());
        calls = std::make_unique<InventoryClientCalls>(*inventory);
        gated = std::make_unique<GatedInventoryTransport>(*calls, [] { return true; });
        transport = gated.get();
    }
    void Disconnect() {
        gated.reset();
        calls.reset();
        inventory.reset();
        lobby.reset();
        auth.reset();
        if (manager) manager->Shutdown();
        manager.reset();
        web.reset();
    }
    // The crash of the client and a restart of the server over the same data folder: every
    // client object rebuilt over the same journal and the record as last saved, then the boot
    // (login, ledger start-up, one settlement).
    void RestartAndBoot(const std::string& savedRecord) {
        // The request log lives as long as the server process: the first life's is read now
        // (a killed server's is lost with it).
        if (live->Running() && web) earlier = Applied();
        ledger_.reset();
        Disconnect();
        if (live->Running()) live->Stop();
        LocalBackendProcess::Options options;
        options.DataDir = first->DataDir();
        second = std::make_unique<LocalBackendProcess>(options);
        Connect(*second);
        Login();
        Build(savedRecord);
        Run(ledger_->InitializeAsync());
        EXPECT_EQ(Run(ledger_->SettleAsync()), SettleOutcome::Settled);
    }

    session::NetSessionClients Clients() { return testsession::LoopbackSessionClients(manager, auth, lobby); }
    platform::async::Task<session::GateProbeAnswer> Probe() { return session::CheckVersionProbeAsync(lobby.get()); }

    template <class T>
    T Run(platform::async::Task<T> task) {
        return frames.Run(*web, std::move(task));
    }
    nlohmann::json Control(const std::string& method, const std::string& path, const std::string& body = {}) {
        return testnet::RealTimeFrames::Control(*web, live->BaseUrl(), method, path, body);
    }
    void Arm(const std::string& kind, const std::string& extra) {
        Control("POST", "/_test/fault", R"({"route":"/api/inventory/diff","kind":")" + kind + R"(",)" + extra + "}");
    }
    int64_t ServerCoins() {
        const auto page = Run(calls->ListAsync(0, 100));
        EXPECT_TRUE(page.IsSuccess()) << page.StatusCode << " " << page.ErrorMessage();
        if (page.Value) {
            for (const auto& item : page.Value->Items) {
                if (item.ItemId == kCoin) return item.Count;
            }
        }
        return 0;
    }
    // Applied request ids of the inventory route in the running server's life.
    std::map<std::string, int> Applied() {
        std::map<std::string, int> applied;
        const nlohmann::json log = Control("GET", "/_test/log");
        for (const auto& entry : log["data"]) {
            if (entry["outcome"] == "applied" && entry["route"] == "/api/inventory/diff") ++applied[entry["requestId"]];
        }
        return applied;
    }
    // refunded: the spend reached the server and was cancelled by its "<id>-refund".
    void ExpectConserved(int64_t initial, bool spent, bool refunded) {
        EXPECT_EQ(ServerCoins(), initial - (spent ? 10 : 0));
        EXPECT_EQ(Count(kCoin), ServerCoins() + Unsettled(kCoin));
        EXPECT_FALSE(JournalExists());
        auto applied = Applied();
        for (const auto& [id, times] : earlier) applied[id] += times;
        for (const auto& [id, times] : applied) EXPECT_LE(times, 1) << id;
        const std::string suffix(ServerInventoryGateway::RefundSuffix);
        int refunds = 0;
        for (const auto& [id, times] : applied) {
            refunds += id.size() > suffix.size() && id.compare(id.size() - suffix.size(), suffix.size(), suffix) == 0;
        }
        EXPECT_EQ(refunds, refunded ? 1 : 0);
        for (const auto& entry : logs.Entries()) EXPECT_EQ(entry.Message.find(kGuest), std::string::npos);
    }

    log::LogCapture logs;
    platform::async::Scheduler scheduler;
    platform::async::CurrentSchedulerScope scope{scheduler};
    testnet::RealTimeFrames frames{scheduler};
    std::unique_ptr<LocalBackendProcess> first;
    std::unique_ptr<LocalBackendProcess> second;
    LocalBackendProcess* live = nullptr;
    std::map<std::string, int> earlier;
    std::unique_ptr<platform::io::CurlWebRequests> web;
    std::unique_ptr<testnet::TestManager> manager;
    std::unique_ptr<net::api::AuthClient> auth;
    std::unique_ptr<net::api::LobbyClient> lobby;
    std::unique_ptr<net::api::InventoryClient> inventory;
    std::unique_ptr<InventoryClientCalls> calls;
    std::unique_ptr<GatedInventoryTransport> gated;
    session::NetAuthApi authApi;
    session::AuthGateBackend gateBackend;
    testsession::GateRecorders ports;
};

TEST_F(LoopbackLedgerTest, AHeldSpendIsSettledOnceAcrossARestart) {
    const int64_t initial = ServerCoins();
    ASSERT_EQ(Count(kCoin), initial);
    // The answer comes after the client gave up: the spend's fate is unknown to the player.
    Arm("hold", R"("nth":1,"holdMs":4000)");
    EXPECT_FALSE(Run(ledger_->UseAsync(C(kCoin), 10, "loop", "")));
    RestartAndBoot(currency_->ToJson());
    ExpectConserved(initial, false, true);
}

TEST_F(LoopbackLedgerTest, ASpendCutOffByAKilledServerIsSettledOnceAfterItsRestart) {
    const int64_t initial = ServerCoins();
    std::string saved;
    Arm("hold", R"("nth":1,"holdMs":1500)");
    {
        // The client dies with the server: the spend never answers the player.
        auto pending = ledger_->UseAsync(C(kCoin), 10, "loop", "");
        // Let the diff reach the server, then kill it while it holds the answer.
        for (int i = 0; i < 40 && !pending.IsCompleted(); ++i) {
            web->Poll();
            web->Wait(5);
        }
        ASSERT_FALSE(pending.IsCompleted());
        first->Kill();
        saved = currency_->ToJson();
        ledger_.reset();
        Disconnect();
    }
    RestartAndBoot(saved);
    ExpectConserved(initial, false, true);
}

}  // namespace
}  // namespace cb::services::testing
