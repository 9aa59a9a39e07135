// cardbattle-server as a process: start, HTTPS with its own certificate, stop, crashes at any
// point of a mutation, and what it writes to its output.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "HttpsCall.h"
#include "platform/io/BackendProtocolSettings.h"
#include "platform/io/Hex.h"
#include "platform/io/PayloadCipher.h"
#include "platform/io/PayloadSigner.h"
#include "platform/io/SessionKeys.h"
#include "support/LocalBackendProcess.h"

namespace cb::backend::testing {
namespace {

using Json = nlohmann::json;
using testsupport::LocalBackendProcess;

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A client of one running server, over HTTPS (or HTTP with --plain).
class Client {
public:
    explicit Client(const LocalBackendProcess& server, bool plain = false)
        : base_(server.BaseUrl()), ca_(plain ? "" : server.CertificatePath()) {}

    HttpReply Plain(const std::string& method, const std::string& path, const Json& body = nullptr) const {
        HttpCall call{method, base_ + path, {{"content-type", "application/json"}}, body.is_null() ? "" : body.dump(), ca_};
        return Send(call);
    }
    HttpReply Login(const std::string& authId) {
        const HttpReply reply = Plain("POST", "/api/auth/authenticate",
                                      Json{{"authPlatformList", Json::array({Json{{"authId", authId}, {"platform", "guest"}}})}});
        if (reply.Status == 200) SessionId = Json::parse(reply.Body)["data"]["sessionId"].get<std::string>();
        return reply;
    }
    HttpReply Secured(const std::string& method, const std::string& path, const Json& body, const std::string& requestId,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(10'000)) const {
        const auto keys = io::SessionKeys::Derive(SessionId, io::BackendProtocolSettings{});
        const std::string text = body.is_null() ? "" : body.dump();
        const auto wire = io::PayloadCipher::Seal(keys.AesKey, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
        const int64_t stamp = NowMs();
        HttpCall call{method, base_ + path, {}, std::string(wire.begin(), wire.end()), ca_, timeout};
        call.Headers = {{"content-type", "application/octet-stream"}, {"x-session-id", SessionId},
                        {"x-timestamp", std::to_string(stamp)}, {"x-signature", io::PayloadSigner::Sign(keys.HmacKey, stamp, wire)}};
        if (!requestId.empty()) call.Headers["request-id"] = requestId;
        return Send(call);
    }
    // The opened envelope of a signed answer (null when it is not signed right).
    Json Open(const HttpReply& reply) const {
        const auto keys = io::SessionKeys::Derive(SessionId, io::BackendProtocolSettings{});
        const std::vector<uint8_t> body(reply.Body.begin(), reply.Body.end());
        if (!reply.Headers.count("x-timestamp") || !reply.Headers.count("x-signature") ||
            !io::PayloadSigner::Verify(keys.HmacKey, std::stoll(reply.Headers.at("x-timestamp")), body, reply.Headers.at("x-signature"))) {
            return nullptr;
        }
        const auto plain = io::PayloadCipher::Open(keys.AesKey, body);
        return plain ? Json::parse(plain->begin(), plain->end(), nullptr, false) : Json(nullptr);
    }
    int64_t Count(int itemId) const {
        const Json list = Open(Secured("GET", "/api/inventory/list?page=0&limit=100", nullptr, ""));
        for (const auto& item : list["data"]["items"]) {
            if (item["itemId"] == itemId) return item["count"].get<int64_t>();
        }
        return 0;
    }
    HttpReply Diff(const std::string& requestId, int itemId, int64_t count,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(10'000)) const {
        return Secured("POST", "/api/inventory/diff", Json{{"rewards", Json::array({Json{{"itemId", itemId}, {"count", count}}})}},
                       requestId, timeout);
    }

    std::string SessionId;

private:
    std::string base_;
    std::string ca_;
};

TEST(ServerProcess, ServesTheGameRoutesOverHttpsWithItsOwnCertificate) {
    LocalBackendProcess server;
    EXPECT_EQ(server.BaseUrl().rfind("https://127.0.0.1:", 0), 0u);
    EXPECT_GT(server.Port(), 0);
    EXPECT_TRUE(std::filesystem::exists(server.CertificatePath()));
    const auto keyMode = std::filesystem::status(server.DataDir() + "/tls/key.pem").permissions();
    EXPECT_EQ(keyMode & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(std::filesystem::exists(server.DataDir() + "/backend.db"));

    Client client(server);
    const HttpReply check = client.Plain("POST", "/api/lobby/check-version");
    ASSERT_EQ(check.Status, 200) << check.Error;
    EXPECT_GT(Json::parse(check.Body)["data"]["specVersion"].get<int>(), 0);
    ASSERT_EQ(client.Login("device-1").Status, 200);
    // The sample content: a new account's Dia buys the coin pack.
    EXPECT_EQ(client.Count(2), 100);
    const HttpReply diff = client.Diff("r-1", 1, 5);
    ASSERT_EQ(diff.Status, 200);
    EXPECT_EQ(client.Open(diff)["data"]["rewards"][0]["afterCount"], 505);
    // A client that does not trust the certificate gets no answer.
    const HttpReply untrusted = Send(HttpCall{"POST", server.BaseUrl() + "/api/lobby/check-version", {}, "", "/etc/ssl/certs/ca-certificates.crt"});
    EXPECT_EQ(untrusted.Status, 0);
    EXPECT_EQ(server.Stop(), 0);
}

TEST(ServerProcess, PlainModeAndTheCommandLine) {
    LocalBackendProcess::Options options;
    options.Plain = true;
    LocalBackendProcess server(options);
    EXPECT_EQ(server.BaseUrl().rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_EQ(Client(server, true).Plain("POST", "/api/lobby/check-version").Status, 200);
    EXPECT_FALSE(std::filesystem::exists(server.DataDir() + "/tls"));

    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const std::vector<Case> cases = {
        {{"--port", "0", "--data", "/tmp/x", "--host", "0.0.0.0"}, 2, "loopback only"},
        {{"--port", "0", "--data", "/tmp/x", "--host", "192.168.1.2"}, 2, "loopback only"},
        {{"--port", "0"}, 2, "--data DIR is required"},
        {{"--port", "99999", "--data", "/tmp/x"}, 2, "--port must be"},
        {{"--data", "/tmp/x", "--bogus"}, 2, "unknown option --bogus"},
        {{"--port", std::to_string(server.Port()), "--data", server.DataDir() + "-other", "--plain"}, 1, "cannot start"},
        {{"--port", "0", "--data", server.DataDir() + "-c", "--content", "/nonexistent"}, 1, "No table database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        std::string output;
        EXPECT_EQ(LocalBackendProcess::RunToEnd(c.args, output), c.status);
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
    }
    std::filesystem::remove_all(server.DataDir() + "-other");
    std::filesystem::remove_all(server.DataDir() + "-c");
}

TEST(ServerProcess, StopsOnSigtermAndKeepsItsStateAcrossRestarts) {
    LocalBackendProcess first;
    const std::string data = first.DataDir();
    Client client(first);
    ASSERT_EQ(client.Login("device-1").Status, 200);
    ASSERT_EQ(client.Diff("keep", 1, 7).Status, 200);
    const std::string certificate = [&] {
        std::ifstream in(first.CertificatePath());
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }();
    // An open keep-alive connection does not hold the stop up.
    EXPECT_EQ(first.Stop(), 0);

    LocalBackendProcess::Options options;
    options.DataDir = data;
    LocalBackendProcess second(options);
    Client again(second);
    again.SessionId = client.SessionId;
    EXPECT_EQ(again.Count(1), 507);
    std::ifstream in(second.CertificatePath());
    std::ostringstream reused;
    reused << in.rdbuf();
    EXPECT_EQ(reused.str(), certificate);
}

// Killed at any point of a mutation, the effect and its stored answer are both there or both
// absent after a restart.
TEST(ServerProcess, ACrashAfterTheCommitKeepsTheEffectAndItsAnswerTogether) {
    struct Case {
        const char* name;
        const char* fault;  // armed on the diff route
        bool kill;          // SIGKILL while the answer is held
    };
    for (const Case& c : {Case{"exit right after the commit", "exit", false}, Case{"SIGKILL while answering", "hold", true}}) {
        SCOPED_TRACE(c.name);
        LocalBackendProcess first;
        Client client(first);
        ASSERT_EQ(client.Login("device-1").Status, 200);
        ASSERT_EQ(client.Plain("POST", "/_test/fault", Json{{"route", "/api/inventory/diff"}, {"kind", c.fault}, {"nth", 1}, {"holdMs", 60'000}}).Status, 200);
        std::thread pending;
        HttpReply lost;
        if (c.kill) {
            pending = std::thread([&] { lost = client.Diff("crash-1", 1, 9, std::chrono::milliseconds(20'000)); });
            // The effect is committed before the answer is held: wait until it shows.
            Client probe(first);
            probe.SessionId = client.SessionId;
            for (int i = 0; i < 500 && probe.Count(1) != 509; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_EQ(first.Kill(), 128 + SIGKILL);
            pending.join();
        } else {
            lost = client.Diff("crash-1", 1, 9);
            EXPECT_EQ(first.WaitForExit(std::chrono::seconds(5)), 0);
        }
        EXPECT_EQ(lost.Status, 0);

        LocalBackendProcess::Options options;
        options.DataDir = first.DataDir();
        LocalBackendProcess second(options);
        Client again(second);
        again.SessionId = client.SessionId;
        EXPECT_EQ(again.Count(1), 509);
        const HttpReply repeat = again.Diff("crash-1", 1, 9);
        ASSERT_EQ(repeat.Status, 200);
        EXPECT_EQ(again.Open(repeat)["data"]["rewards"][0]["afterCount"], 509);
        EXPECT_EQ(again.Count(1), 509);
    }
}

// A SIGKILL at a moment of the mutation's own choosing (before, during or after its commit):
// after a restart the effect and its stored answer are both there (the repeat replays) or both
// absent (the repeat applies once).
TEST(ServerProcess, ASigkillMidRequestLeavesTheEffectAndItsAnswerTogether) {
    for (const int delayMs : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(delayMs);
        LocalBackendProcess first;
        Client client(first);
        ASSERT_EQ(client.Login("device-1").Status, 200);
        HttpReply lost;
        std::thread pending([&] { lost = client.Diff("killed-1", 1, 9, std::chrono::milliseconds(20'000)); });
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        EXPECT_EQ(first.Kill(), 128 + SIGKILL);
        pending.join();

        LocalBackendProcess::Options options;
        options.DataDir = first.DataDir();
        LocalBackendProcess second(options);
        Client again(second);
        again.SessionId = client.SessionId;
        const int before = again.Count(1);
        ASSERT_TRUE(before == 500 || before == 509) << before;
        if (lost.Status == 200) {
            EXPECT_EQ(before, 509);
        }
        const HttpReply repeat = again.Diff("killed-1", 1, 9);
        ASSERT_EQ(repeat.Status, 200);
        EXPECT_EQ(again.Open(repeat)["data"]["rewards"][0]["afterCount"], 509);
        EXPECT_EQ(again.Count(1), 509);
        // Either way the id now has one stored answer: another repeat applies nothing.
        ASSERT_EQ(again.Diff("killed-1", 1, 9).Status, 200);
        EXPECT_EQ(again.Count(1), 509);
    }
}

TEST(ServerProcess, HeldAndBrokenAnswersUseTimersAndOtherCallsGoOn) {
    LocalBackendProcess server;
    Client client(server);
    ASSERT_EQ(client.Login("device-1").Status, 200);
    ASSERT_EQ(client.Plain("POST", "/_test/fault", Json{{"route", "/api/inventory/diff"}, {"kind", "hold"}, {"nth", 1}, {"holdMs", 3000}}).Status, 200);
    HttpReply held;
    std::thread slow([&] { held = client.Diff("held", 1, 1, std::chrono::milliseconds(1000)); });
    // While that answer is held, the one I/O thread serves others.
    const auto started = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(client.Plain("POST", "/api/lobby/check-version").Status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900));
    slow.join();
    EXPECT_EQ(held.Status, 0);  // the client's time-out
    EXPECT_EQ(client.Count(1), 501);

    ASSERT_EQ(client.Plain("POST", "/_test/fault", Json{{"route", "/api/inventory/diff"}, {"kind", "close"}, {"nth", 1}}).Status, 200);
    const HttpReply cut = client.Diff("cut", 1, 1);
    EXPECT_EQ(cut.Status, 0);
    EXPECT_EQ(client.Count(1), 502);
}

TEST(ServerProcess, ARequestInFlightFinishesBeforeTheStop) {
    LocalBackendProcess server;
    Client client(server);
    ASSERT_EQ(client.Login("device-1").Status, 200);
    ASSERT_EQ(client.Plain("POST", "/_test/fault", Json{{"route", "/api/inventory/diff"}, {"kind", "hold"}, {"nth", 1}, {"holdMs", 1500}}).Status, 200);
    HttpReply answered;
    std::thread pending([&] { answered = client.Diff("in-flight", 1, 4); });
    Client probe(server);
    probe.SessionId = client.SessionId;
    for (int i = 0; i < 500 && probe.Count(1) != 504; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto stopping = std::chrono::steady_clock::now();
    EXPECT_EQ(server.Stop(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::milliseconds(4500));
    pending.join();
    EXPECT_EQ(answered.Status, 200) << answered.Error;
    EXPECT_EQ(client.Open(answered)["data"]["rewards"][0]["afterCount"], 504);
}

TEST(ServerProcess, NoSecretInItsOutput) {
    LocalBackendProcess::Options options;
    options.Verbose = true;
    LocalBackendProcess server(options);
    Client client(server);
    const std::string authId = "secret-device-7f3a9c";
    ASSERT_EQ(client.Login(authId).Status, 200);
    ASSERT_EQ(client.Diff("r-1", 1, 1).Status, 200);
    ASSERT_EQ(client.Secured("POST", "/api/inventory/diff", Json{{"rewards", "bad"}}, "r-2").Status, 400);
    ASSERT_EQ(client.Plain("POST", "/api/auth/restore", Json{{"authPlatformList", Json::array({Json{{"authId", authId}, {"platform", "guest"}}})}}).Status, 400);
    EXPECT_EQ(server.Stop(), 0);
    const std::string output = server.Output();
    EXPECT_NE(output.find("POST /api/inventory/diff 200"), std::string::npos) << output;

    const auto keys = io::SessionKeys::Derive(client.SessionId, io::BackendProtocolSettings{});
    std::string bare = client.SessionId;
    std::erase(bare, '-');
    std::vector<std::string> secrets = {client.SessionId, bare, authId, keys.HmacSecret, io::Hex::EncodeLower(keys.AesKey),
                                        std::string(io::BackendProtocolSettings::DefaultHmacLabel),
                                        std::string(io::BackendProtocolSettings::DefaultAesLabel)};
    std::ifstream key(server.DataDir() + "/tls/key.pem");
    for (std::string line; std::getline(key, line);) {
        if (line.rfind("-----", 0) != 0 && line.size() > 16) secrets.push_back(line.substr(0, 16));
    }
    for (const std::string& secret : secrets) {
        EXPECT_EQ(output.find(secret), std::string::npos) << "secret in the output: " << secret;
    }
}

}  // namespace
}  // namespace cb::backend::testing
