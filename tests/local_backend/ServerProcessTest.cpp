// cardbattle-server as a process: start, HTTPS with its own certificate, stop, crashes at any
// point of a mutation, and what it writes to its output.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <numeric>
#include <random>
#include <sstream>
#include <thread>

#include "HttpsCall.h"
#include "core/lz4/LZ4SizePrefixedBlock.h"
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
        const auto keys = platform::io::SessionKeys::Derive(SessionId, platform::io::BackendProtocolSettings{});
        const std::string text = body.is_null() ? "" : body.dump();
        const auto wire = platform::io::PayloadCipher::Seal(keys.AesKey, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
        const int64_t stamp = NowMs();
        HttpCall call{method, base_ + path, {}, std::string(wire.begin(), wire.end()), ca_, timeout};
        call.Headers = {{"content-type", "application/octet-stream"}, {"x-session-id", SessionId},
                        {"x-timestamp", std::to_string(stamp)}, {"x-signature", platform::io::PayloadSigner::Sign(keys.HmacKey, stamp, wire)}};
        if (!requestId.empty()) call.Headers["request-id"] = requestId;
        return Send(call);
    }
    // The opened envelope of a signed answer (null when it is not signed right).
    Json Open(const HttpReply& reply) const {
        const auto keys = platform::io::SessionKeys::Derive(SessionId, platform::io::BackendProtocolSettings{});
        const std::vector<uint8_t> body(reply.Body.begin(), reply.Body.end());
        if (!reply.Headers.count("x-timestamp") || !reply.Headers.count("x-signature") ||
            !platform::io::PayloadSigner::Verify(keys.HmacKey, std::stoll(reply.Headers.at("x-timestamp")), body, reply.Headers.at("x-signature"))) {
            return nullptr;
        }
        const auto plain = platform::io::PayloadCipher::Open(keys.AesKey, body);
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

// An idle TCP connection to the server (its descriptor; -1 when the connect fails), with a
// receive buffer of that size when given.
int RawConnect(int port, int receiveBuffer = 0) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::size_t OpenDescriptors(pid_t pid) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) ++count;
    return count;
}

std::filesystem::perms ModeOf(const std::string& path) {
    return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
}

TEST(ServerProcess, MakesItsDataPrivateAndRefusesWhatIsNot) {
    using std::filesystem::perms;
    LocalBackendProcess server;
    Client client(server);
    ASSERT_EQ(client.Login("device-1").Status, 200);
    EXPECT_EQ(ModeOf(server.DataDir()), perms::owner_all);
    EXPECT_EQ(ModeOf(server.DataDir() + "/backend.db"), perms::owner_read | perms::owner_write);
    for (const char* journal : {"/backend.db-wal", "/backend.db-shm"}) {
        if (std::filesystem::exists(server.DataDir() + journal)) {
            EXPECT_EQ(ModeOf(server.DataDir() + journal) & (perms::group_all | perms::others_all), perms::none) << journal;
        }
    }
    // A second server on the folder another one serves is refused, naming both.
    std::string output;
    EXPECT_EQ(LocalBackendProcess::RunToEnd({"--port", "0", "--data", server.DataDir(), "--plain"}, output), 1);
    EXPECT_NE(output.find(server.DataDir()), std::string::npos) << output;
    EXPECT_NE(output.find("pid " + std::to_string(server.Pid())), std::string::npos) << output;
    const std::string data = server.DataDir();
    EXPECT_EQ(server.Stop(), 0);

    // Opened up to others after the fact: the folder, then the database, is refused.
    struct Case {
        const char* name;
        std::string path;
        perms mode;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"folder readable by others", data, perms::owner_all | perms::group_read | perms::group_exec | perms::others_read | perms::others_exec,
         "open to other users (mode 0755)"},
        {"database readable by others", data + "/backend.db", perms::owner_read | perms::owner_write | perms::group_read | perms::others_read,
         "open to other users (mode 0644)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const perms before = ModeOf(c.path);
        std::filesystem::permissions(c.path, c.mode);
        EXPECT_EQ(LocalBackendProcess::RunToEnd({"--port", "0", "--data", data, "--plain"}, output), 1);
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
        EXPECT_NE(output.find(c.path), std::string::npos) << output;
        std::filesystem::permissions(c.path, before);
    }
    // Private again, it serves the same state.
    LocalBackendProcess::Options options;
    options.DataDir = data;
    LocalBackendProcess again(options);
    Client after(again);
    after.SessionId = client.SessionId;
    EXPECT_EQ(after.Count(1), 500);
}

TEST(ServerProcess, StartUpFailuresAndHelpSayWhatAndWhy) {
    LocalBackendProcess::Options plain;
    plain.Plain = true;
    LocalBackendProcess server(plain);
    const std::string other = server.DataDir() + "-other";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> says;
    };
    const std::vector<Case> cases = {
        {{"--help"}, 0, {"--max-connections", "--data DIR"}},
        {{"--port", "abc", "--data", other}, 2, {"--port must be 0 to 65535, not \"abc\""}},
        {{"--port", "0", "--data", other, "--max-connections", "0"}, 2, {"--max-connections must be"}},
        {{"--port", std::to_string(server.Port()), "--data", other, "--plain"}, 1,
         {"port 127.0.0.1:" + std::to_string(server.Port()), "Address already in use"}},
        {{"--port", "0", "--data", "/proc/cardbattle-data", "--plain"}, 1, {"/proc/cardbattle-data"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.says.front());
        std::string output;
        EXPECT_EQ(LocalBackendProcess::RunToEnd(c.args, output), c.status);
        for (const std::string& text : c.says) EXPECT_NE(output.find(text), std::string::npos) << output;
    }
    std::filesystem::remove_all(other);
}

// Every answer gets its log line with --verbose, and the listener's own answers carry the
// envelope's time and path like the core's.
TEST(ServerProcess, VerboseLogsEveryAnswerAndTheListenersAnswersCarryTimeAndPath) {
    LocalBackendProcess::Options options;
    options.Verbose = true;
    options.Plain = true;
    LocalBackendProcess server(options);
    Client client(server, true);
    EXPECT_EQ(client.Plain("GET", "/api/nothing").Status, 404);
    EXPECT_EQ(client.Plain("GET", "/api/auth/authenticate").Status, 405);
    EXPECT_EQ(client.Plain("GET", "/api/health").Status, 200);
    const HttpReply large = Send(HttpCall{"POST", server.BaseUrl() + "/api/auth/authenticate?x=1", {{"content-type", "application/json"}},
                                          std::string(2 * 1024 * 1024 + 10, ' '), ""});
    ASSERT_EQ(large.Status, 413) << large.Error;
    const Json envelope = Json::parse(large.Body);
    EXPECT_NEAR(envelope["responseStatus"]["timestamp"].get<double>(), static_cast<double>(NowMs() / 1000), 60.0);
    EXPECT_EQ(envelope["errorInfo"]["path"], "/api/auth/authenticate");
    EXPECT_EQ(envelope["errorInfo"]["errorType"], "REQUEST_BODY_TOO_LARGE");
    EXPECT_EQ(server.Stop(), 0);
    const std::string output = server.Output();
    for (const char* line : {"GET /api/nothing 404", "GET /api/auth/authenticate 405", "GET /api/health 200", "POST /api/auth/authenticate 413"}) {
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    }
}

// A client that sends the whole of a body over the limit before it reads still gets the 413:
// the server drops the rest of the body as it arrives instead of closing with it unread (a
// reset then, which throws the answer away before the client reads it).
TEST(ServerProcess, AnOversizeBodySentWholeStillGetsItsRefusal) {
    LocalBackendProcess::Options options;
    options.Plain = true;
    LocalBackendProcess server(options);
    const int fd = RawConnect(server.Port());
    ASSERT_GE(fd, 0);
    const timeval patience{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    const std::string body(3 * 1024 * 1024, ' ');
    const std::string request = "POST /api/auth/authenticate HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Content-Type: application/json\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
    std::size_t sent = 0;
    int sendError = 0;
    while (sent < request.size()) {
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            sendError = errno;
            break;
        }
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    std::string answer;
    char chunk[4096];
    int readError = 0;
    for (;;) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n < 0) readError = errno;
        if (n <= 0) break;
        answer.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    EXPECT_EQ(sendError, 0) << std::strerror(sendError);
    EXPECT_EQ(readError, 0) << std::strerror(readError);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 413")) << answer.substr(0, 200);
    EXPECT_NE(answer.find("REQUEST_BODY_TOO_LARGE"), std::string::npos) << answer.substr(0, 400);
    EXPECT_EQ(server.Stop(), 0);
}

// Past --max-connections a connection is answered 503 SERVER_BUSY and closed; once others end,
// it is served again.
TEST(ServerProcess, ConnectionsPastTheLimitAreRefusedClearly) {
    LocalBackendProcess::Options options;
    options.Plain = true;
    options.ExtraArgs = {"--max-connections", "3"};
    LocalBackendProcess server(options);
    Client client(server, true);
    std::vector<int> idle;
    for (int i = 0; i < 3; ++i) idle.push_back(RawConnect(server.Port()));
    for (const int fd : idle) ASSERT_GE(fd, 0);
    HttpReply refused;
    for (int i = 0; i < 100 && refused.Status != 503; ++i) {  // until the server has taken the idle ones
        refused = client.Plain("POST", "/api/lobby/check-version");
        if (refused.Status != 503) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(refused.Status, 503);
    const Json envelope = Json::parse(refused.Body);
    EXPECT_EQ(envelope["errorInfo"]["errorType"], "SERVER_BUSY");
    EXPECT_EQ(envelope["errorInfo"]["path"], "/api/lobby/check-version");
    for (const int fd : idle) ::close(fd);
    HttpReply served;
    for (int i = 0; i < 100 && served.Status != 200; ++i) {
        served = client.Plain("POST", "/api/lobby/check-version");
        if (served.Status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(served.Status, 200);
}

// Out of descriptors, the listener backs off and accepts again: within a second of descriptors
// freeing it serves again. Under the sanitizers too, whose checks of a stream's first use would
// need a pipe while no descriptor is free: the server's log writes its lines through stdio.
TEST(ServerProcess, AcceptsAgainAfterRunningOutOfDescriptors) {
    LocalBackendProcess::Options options;
    options.Plain = true;
    LocalBackendProcess server(options);
    Client client(server, true);
    ASSERT_EQ(client.Plain("POST", "/api/lobby/check-version").Status, 200);
    // The server's own descriptor limit, a little above what it holds now.
    const std::size_t held = OpenDescriptors(server.Pid());
    const rlimit low{held + 16, held + 16};
    ASSERT_EQ(::prlimit(server.Pid(), RLIMIT_NOFILE, &low, nullptr), 0) << std::strerror(errno);
    std::vector<int> idle;
    for (int i = 0; i < 48; ++i) {
        const int fd = RawConnect(server.Port());
        ASSERT_GE(fd, 0);
        idle.push_back(fd);
    }
    // Wait until it is out of descriptors (bounded).
    for (int i = 0; i < 200 && OpenDescriptors(server.Pid()) < low.rlim_cur; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(OpenDescriptors(server.Pid()), low.rlim_cur);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a few failed accepts
    EXPECT_NE(server.Output().find("accept failed"), std::string::npos) << server.Output();
    for (const int fd : idle) ::close(fd);
    const auto freed = std::chrono::steady_clock::now();
    HttpReply served;
    while (served.Status != 200 && std::chrono::steady_clock::now() - freed < std::chrono::seconds(3)) {
        HttpCall call{"POST", server.BaseUrl() + "/api/lobby/check-version", {}, "", "", std::chrono::milliseconds(250)};
        served = Send(call);
    }
    EXPECT_EQ(served.Status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - freed, std::chrono::seconds(1));
    EXPECT_EQ(server.Stop(), 0) << server.Output();
}

// Just enough of a WebSocket client over a raw socket to be a reader that never keeps up.
class RawWebSocket {
public:
    // A small receive window: the server's queue fills, not the kernel's.
    explicit RawWebSocket(int port) : fd_(RawConnect(port, 4096)) {
        const timeval timeout{10, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    }
    ~RawWebSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    // The upgrade; true on 101.
    bool Open(const std::string& sessionId) {
        const std::string request = "GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\nx-session-id: " +
                                    sessionId + "\r\n\r\n";
        if (!Write(request.data(), request.size())) return false;
        std::string head;
        char c = 0;
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 4096 && ::recv(fd_, &c, 1, 0) == 1) head += c;
        return head.rfind("HTTP/1.1 101", 0) == 0;
    }
    // One masked binary frame (the mask is zero: the payload goes as it is).
    bool SendBinary(const std::vector<uint8_t>& payload) {
        std::vector<uint8_t> frame{0x82};
        if (payload.size() < 126) {
            frame.push_back(static_cast<uint8_t>(0x80 | payload.size()));
        } else {
            frame.push_back(0x80 | 127);
            for (int shift = 56; shift >= 0; shift -= 8) frame.push_back(static_cast<uint8_t>(uint64_t{payload.size()} >> shift));
        }
        frame.insert(frame.end(), {0, 0, 0, 0});
        frame.insert(frame.end(), payload.begin(), payload.end());
        return Write(frame.data(), frame.size());
    }
    // Reads frames until the close frame; its code, or none when the link ends or times out first.
    std::optional<int> ReadUntilClose(std::size_t& messages) {
        while (true) {
            uint8_t head[2];
            if (!Read(head, 2)) return std::nullopt;
            uint64_t length = head[1] & 0x7f;
            if (length >= 126) {
                uint8_t extended[8];
                const std::size_t n = length == 126 ? 2 : 8;
                if (!Read(extended, n)) return std::nullopt;
                length = 0;
                for (std::size_t i = 0; i < n; ++i) length = (length << 8) | extended[i];
            }
            std::vector<uint8_t> payload(length);
            if (length > 0 && !Read(payload.data(), length)) return std::nullopt;
            if ((head[0] & 0x0f) == 0x8) return payload.size() >= 2 ? std::optional<int>(payload[0] << 8 | payload[1]) : std::nullopt;
            if (head[0] & 0x80) ++messages;  // the last frame of a message
        }
    }
    bool Connected() const { return fd_ >= 0; }

private:
    bool Write(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const char*>(data);
        while (size > 0) {
            const ssize_t n = ::send(fd_, bytes, size, MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }
    bool Read(void* data, std::size_t size) {
        auto* bytes = static_cast<char*>(data);
        while (size > 0) {
            const ssize_t n = ::recv(fd_, bytes, size, 0);
            if (n <= 0) return false;
            bytes += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }
    int fd_ = -1;
};

// A subscriber that never reads while its room fills is dropped with 1013 once 4 MB wait for
// it, instead of growing the server.
TEST(ServerProcess, ARealtimeReaderThatFallsBehindIsDropped) {
    LocalBackendProcess::Options options;
    options.Plain = true;
    LocalBackendProcess server(options);
    Client client(server, true);
    ASSERT_EQ(client.Login("device-1").Status, 200);
    RawWebSocket slow(server.Port());
    ASSERT_TRUE(slow.Connected());
    ASSERT_TRUE(slow.Open(client.SessionId));
    const auto frame = [](const Json& value) { return core::LZ4SizePrefixedBlock::CompressFromUtf8String(value.dump()); };
    ASSERT_TRUE(slow.SendBinary(frame(Json{{"op", "subscribe"}, {"scope", "room"}, {"roomId", "flood"}})));
    // Text LZ4 barely shrinks, so each message is about 400 KB on the wire both ways.
    std::string text(400'000, 'a');
    uint32_t state = 12345;
    for (char& c : text) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>('!' + (state >> 16) % 90);
    }
    const std::vector<uint8_t> message = frame(Json{{"op", "send"}, {"scope", "room"}, {"roomId", "flood"}, {"message", text}});
    // Past the 4 MB the server queues for it, and few enough that the sends after the drop (the
    // server reads no more once it closes) fit the sockets' buffers: a sender blocked until the
    // server gives up on it would never read the close frame.
    int sent = 0;
    for (; sent < 16 && slow.SendBinary(message); ++sent) {
    }
    EXPECT_EQ(sent, 16);
    std::size_t received = 0;
    const auto code = slow.ReadUntilClose(received);
    ASSERT_TRUE(code.has_value()) << "received " << received;
    EXPECT_EQ(*code, 1013);
    // "subscribed", then what had left before the drop: far from every message sent.
    EXPECT_LT(received, static_cast<std::size_t>(sent) / 2);
    // The server goes on serving others.
    EXPECT_EQ(client.Plain("POST", "/api/lobby/check-version").Status, 200);
    EXPECT_EQ(server.Stop(), 0);
}

// SIGKILL at seeded random moments while several clients burst grouped writes, over 20 rounds on
// one data folder: after each restart every acknowledged write is there, none is half-applied
// (each moves one coin into one dia, so their sum holds), and each unanswered id, sent again,
// is applied at most once.
// Connections are served on several threads and writes are committed by a thread of their
// own: an answered write is durable and seen by the next read on any connection, and reads
// never see a write that was not committed. Each client reads its own count after every write
// (on a second connection), while the others write.
TEST(ServerProcess, ReadsSeeEveryAnsweredWriteWhileOthersWrite) {
    constexpr int kClients = 8;
    constexpr int kWrites = 25;
    LocalBackendProcess::Options options;
    options.Plain = true;
    LocalBackendProcess server(options);
    std::vector<Client> writers;
    std::vector<Client> readers;
    for (int c = 0; c < kClients; ++c) {
        writers.emplace_back(server, true);
        ASSERT_EQ(writers.back().Login("pool-" + std::to_string(c)).Status, 200);
        readers.push_back(writers.back());
    }
    std::vector<std::vector<int64_t>> seen(kClients);
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c) {
        threads.emplace_back([&, c] {
            for (int i = 0; i < kWrites; ++i) {
                if (writers[c].Diff("p" + std::to_string(c) + "-" + std::to_string(i), 2, 1).Status != 200) return;
                seen[c].push_back(readers[c].Count(2));
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int c = 0; c < kClients; ++c) {
        SCOPED_TRACE(c);
        ASSERT_EQ(seen[c].size(), static_cast<std::size_t>(kWrites));
        for (int i = 0; i < kWrites; ++i) EXPECT_EQ(seen[c][i], 100 + i + 1) << "after write " << i;
    }
    EXPECT_EQ(server.Stop(), 0);
}

TEST(ServerProcess, KillsDuringBurstsOfGroupedWritesLoseNothingAcknowledged) {
    constexpr int kClients = 6;
    constexpr int kRounds = 20;
    constexpr int kPerRound = 12;
    std::mt19937 random(20261229);
    std::string pattern = (std::filesystem::temp_directory_path() / "cb_burst_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    LocalBackendProcess::Options options;
    options.Plain = true;
    options.DataDir = pattern + "/data";
    std::vector<Client> clients;
    std::vector<std::string> sessions;
    std::vector<int64_t> acknowledged(kClients, 0);
    int interrupted = 0;  // writes cut by a kill
    std::vector<std::vector<std::string>> unanswered(kClients);
    auto transfer = [](const Client& client, const std::string& id) {
        return client.Secured("POST", "/api/inventory/diff",
                              Json{{"rewards", Json::array({Json{{"itemId", 2}, {"count", 1}}})},
                                   {"consumes", Json::array({Json{{"itemId", 1}, {"count", 1}}})}},
                              id, std::chrono::milliseconds(5000));
    };
    for (int round = 0; round <= kRounds; ++round) {
        SCOPED_TRACE(round);
        LocalBackendProcess server(options);
        // Each round's server has its own port; the sessions live on in the data folder.
        clients.clear();
        for (int c = 0; c < kClients; ++c) {
            clients.emplace_back(server, true);
            if (round == 0) {
                ASSERT_EQ(clients.back().Login("burst-" + std::to_string(c)).Status, 200);
                sessions.push_back(clients.back().SessionId);
            }
            clients.back().SessionId = sessions[c];
        }
        // What the last kill left: all there, nothing half-applied, each resend applied once.
        for (int c = 0; c < kClients; ++c) {
            const int64_t coins = clients[c].Count(1);
            const int64_t dia = clients[c].Count(2);
            ASSERT_EQ(coins + dia, 600) << "client " << c;
            const int64_t applied = dia - 100;
            EXPECT_GE(applied, acknowledged[c]) << "client " << c;
            EXPECT_LE(applied, acknowledged[c] + static_cast<int64_t>(unanswered[c].size())) << "client " << c;
            interrupted += static_cast<int>(unanswered[c].size());
            for (const std::string& id : unanswered[c]) {
                const HttpReply again = transfer(clients[c], id);
                ASSERT_EQ(again.Status, 200) << id;
                ++acknowledged[c];
            }
            unanswered[c].clear();
            EXPECT_EQ(clients[c].Count(2) - 100, acknowledged[c]) << "client " << c;
        }
        if (round == kRounds) break;
        std::mutex mutex;
        std::vector<std::thread> threads;
        for (int c = 0; c < kClients; ++c) {
            threads.emplace_back([&, c] {
                for (int i = 0; i < kPerRound; ++i) {
                    const std::string id = "b" + std::to_string(c) + "-" + std::to_string(round) + "-" + std::to_string(i);
                    const HttpReply reply = transfer(clients[c], id);
                    std::lock_guard lock(mutex);
                    if (reply.Status == 200) {
                        ++acknowledged[c];
                    } else {
                        unanswered[c].push_back(id);
                        return;  // the server is gone
                    }
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(5, 120)(random)));
        EXPECT_EQ(server.Kill(), 128 + SIGKILL);
        for (auto& thread : threads) thread.join();
    }
    // The kills landed mid-burst, and the bursts got writes through.
    EXPECT_GT(interrupted, kRounds);
    EXPECT_GT(std::accumulate(acknowledged.begin(), acknowledged.end(), int64_t{0}), int64_t{kRounds} * kClients);
    std::cout << "[ burst    ] " << interrupted << " writes cut by kills, "
              << std::accumulate(acknowledged.begin(), acknowledged.end(), int64_t{0}) << " applied in all\n";
    std::filesystem::remove_all(pattern);
}

// The load figures, side by side in one run: signed writes per second from 30 clients with one
// commit per request (--commit-each) and with grouped commits, their p99, and the p99 of reads
// made while the writes run. Loopback only, 3 s per mode, bounded; run by name:
//   local_backend_tests --gtest_also_run_disabled_tests --gtest_filter='ServerLoad.*'
// With CB_BACKEND_BASELINE_PROGRAM naming another build of cardbattle-server (an earlier
// commit's, say), its grouped figures come first, measured the same way in the same run.
TEST(ServerLoad, DISABLED_GroupedCommitsAgainstOneCommitPerRequest) {
    constexpr int kClients = 30;
    constexpr auto kRun = std::chrono::seconds(3);
    struct Figures {
        double WritesPerSecond = 0;
        double WriteP99Ms = 0;
        double ReadP99Ms = 0;
    };
    auto p99 = [](std::vector<double> samples) {
        if (samples.empty()) return 0.0;
        std::sort(samples.begin(), samples.end());
        return samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    };
    auto measure = [&](bool grouped, const std::string& program) {
        LocalBackendProcess::Options options;
        options.Plain = true;
        options.Program = program;
        if (!grouped) options.ExtraArgs = {"--commit-each"};
        LocalBackendProcess server(options);
        std::vector<Client> clients;
        for (int c = 0; c <= kClients; ++c) {
            clients.emplace_back(server, true);
            EXPECT_EQ(clients.back().Login("load-" + std::to_string(c)).Status, 200);
        }
        std::mutex mutex;
        std::vector<double> writes;
        std::vector<double> reads;
        const auto end = std::chrono::steady_clock::now() + kRun;
        std::vector<std::thread> threads;
        for (int c = 0; c < kClients; ++c) {
            threads.emplace_back([&, c] {
                for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
                    const auto started = std::chrono::steady_clock::now();
                    const HttpReply reply = clients[c].Diff("w" + std::to_string(c) + "-" + std::to_string(i), 1, 1);
                    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
                    std::lock_guard lock(mutex);
                    if (reply.Status == 200) writes.push_back(ms);
                }
            });
        }
        threads.emplace_back([&] {
            while (std::chrono::steady_clock::now() < end) {
                const auto started = std::chrono::steady_clock::now();
                const HttpReply reply = clients[kClients].Secured("GET", "/api/inventory/list?page=0&limit=100", nullptr, "");
                const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
                std::lock_guard lock(mutex);
                if (reply.Status == 200) reads.push_back(ms);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        for (auto& thread : threads) thread.join();
        EXPECT_EQ(server.Stop(), 0);
        return Figures{static_cast<double>(writes.size()) / std::chrono::duration<double>(kRun).count(), p99(writes), p99(reads)};
    };
    const char* baselineProgram = std::getenv("CB_BACKEND_BASELINE_PROGRAM");
    const std::string baseline = baselineProgram ? baselineProgram : "";
    const Figures before = baseline.empty() ? Figures{} : measure(true, baseline);
    const Figures each = measure(false, "");
    const Figures grouped = measure(true, "");
    std::printf("[ load     ] %d clients, %llds each  | writes/s | write p99 ms | read p99 ms\n", kClients,
                static_cast<long long>(kRun.count()));
    if (!baseline.empty()) {
        std::printf("[ load     ] baseline, grouped       | %8.0f | %12.1f | %11.1f\n", before.WritesPerSecond, before.WriteP99Ms,
                    before.ReadP99Ms);
    }
    std::printf("[ load     ] one commit per request | %8.0f | %12.1f | %11.1f\n", each.WritesPerSecond, each.WriteP99Ms, each.ReadP99Ms);
    std::printf("[ load     ] grouped commits        | %8.0f | %12.1f | %11.1f\n", grouped.WritesPerSecond, grouped.WriteP99Ms,
                grouped.ReadP99Ms);
    EXPECT_GE(grouped.WritesPerSecond, each.WritesPerSecond * 0.9);  // grouping never costs throughput
    EXPECT_LT(grouped.WriteP99Ms, 50.0);
    EXPECT_LT(grouped.ReadP99Ms, 10.0);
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

    const auto keys = platform::io::SessionKeys::Derive(client.SessionId, platform::io::BackendProtocolSettings{});
    std::string bare = client.SessionId;
    std::erase(bare, '-');
    std::vector<std::string> secrets = {client.SessionId, bare, authId, keys.HmacSecret, platform::io::Hex::EncodeLower(keys.AesKey),
                                        std::string(platform::io::BackendProtocolSettings::DefaultHmacLabel),
                                        std::string(platform::io::BackendProtocolSettings::DefaultAesLabel)};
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
