/*
 * Runs CurlWebRequests against real sockets on the loopback interface and checks what a finished
 * exchange reports: result, status code, headers, body and error text. Most tests give a
 * ScriptedServer its canned reply, pass its Url to Send, and let Pump alternate Poll and Wait
 * until the request is done. Received then hands back the raw request text for checks on what went
 * over the wire. The server runs on its own thread and serves a single connection, so a further
 * exchange needs a further server.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/io/CurlWebRequests.h"

namespace cb::platform::io {
namespace {

// A one-connection HTTP server on 127.0.0.1 that reads one request and writes scripted bytes
// (then closes, or holds the connection open).
class ScriptedServer {
public:
    explicit ScriptedServer(std::string reply, bool hold = false) : reply_(std::move(reply)), hold_(hold) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port, so parallel test runs do not collide. The
        // number is known only after bind, which is why getsockname reads it back.
        address.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last: the socket already listens, so a client may connect as soon as the
        // constructor returns, and the flags declared after thread_ have their initial values
        // before Serve reads them.
        thread_ = std::thread([this] { Serve(); });
    }
    ~ScriptedServer() {
        // Releases a Serve that is holding its connection open, while shutting down the listener
        // wakes one still waiting in accept. The join has to follow both, since Serve uses the
        // members until it returns.
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        if (thread_.joinable()) thread_.join();
    }
    std::string Url(const std::string& path = "/x") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Blocks until the server thread has read a request, so call it only after an exchange that
    // reached the server. Waiting for served_ also makes the unlocked read of received_ sound,
    // because that string is not written again afterwards.
    std::string Received() const {
        while (!served_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return received_;
    }
    int Connections() const { return connections_; }

private:
    void Serve() {
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) {
            served_ = true;
            return;
        }
        ++connections_;
        std::string request;
        char buffer[4096];
        // npos means the end of the headers has not been seen yet, so the full length of the
        // request is still unknown.
        std::size_t expected = std::string::npos;
        while (true) {
            const auto headerEnd = request.find("\r\n\r\n");
            if (headerEnd != std::string::npos && expected == std::string::npos) {
                std::size_t length = 0;
                const auto at = request.find("Content-Length: ");
                // 16 is the length of "Content-Length: ", and stoul stops at the carriage return.
                // For the POST with the body "{}" the length is 2, so the loop reads until
                // headerEnd + 4 + 2 bytes are there. Without the header the length stays 0 and the
                // blank line ends the request.
                if (at != std::string::npos && at < headerEnd) length = std::stoul(request.substr(at + 16));
                expected = headerEnd + 4 + length;
            }
            if (expected != std::string::npos && request.size() >= expected) break;
            const auto got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        received_ = request;
        // Set after received_ is complete and before the reply goes out, so a waiting test sees
        // the whole request. MSG_NOSIGNAL turns a write to a client that has already gone into an
        // error return instead of a SIGPIPE that would end the test process.
        served_ = true;
        ::send(client, reply_.data(), reply_.size(), MSG_NOSIGNAL);
        while (hold_ && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ::close(client);
    }

    std::string reply_;
    bool hold_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> served_{false};
    std::atomic<int> connections_{0};
    std::string received_;
};

// Polls until the exchange completes (at most a few seconds of real time).
void Pump(CurlWebRequests& web, const WebRequest& request) {
    // Longer than the time-outs of 1 and 5 used with Pump, so the request's own limit normally
    // ends it first. At the deadline Pump simply returns, and the caller's checks report the
    // unfinished request.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!request.IsDone() && std::chrono::steady_clock::now() < deadline) {
        web.Poll();
        if (!request.IsDone()) web.Wait(10);
    }
}

// Takes the first header whose name matches exactly, including case. An absent header and one with
// an empty value both give an empty string.
std::string Header(const WebRequest& request, const std::string& name) {
    for (const auto& header : request.ResponseHeaders()) {
        if (header.Name == name) return header.Value;
    }
    return {};
}

TEST(CurlWebRequests, SendsTheRequestAndReadsTheAnswer) {
    ScriptedServer server("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-Test: yes\r\nConnection: close\r\n\r\nhello");
    CurlWebRequests web;
    WebRequestSpec spec{server.Url("/api/x?q=1"), "POST", {{"x-session-id", "s"}, {"request-id", "r"}}, std::vector<uint8_t>{'{', '}'},
                        "application/json", 5};
    auto request = web.Send(spec);
    EXPECT_FALSE(request->IsDone());  // completes in a later poll, never inside Send
    Pump(web, *request);
    EXPECT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(std::string(request->Downloaded().begin(), request->Downloaded().end()), "hello");
    EXPECT_EQ(Header(*request, "X-Test"), "yes");
    const std::string received = server.Received();
    // rfind with position 0 can match only at the very start, which makes it a prefix test on the
    // request line.
    EXPECT_EQ(received.rfind("POST /api/x?q=1 HTTP/1.1\r\n", 0), 0u) << received;
    EXPECT_NE(received.find("Content-Type: application/json\r\n"), std::string::npos);
    EXPECT_NE(received.find("x-session-id: s\r\n"), std::string::npos);
    EXPECT_EQ(received.substr(received.size() - 2), "{}");
    // The server never sends an interim 100 answer, so a client that announced "Expect:
    // 100-continue" would wait for nothing before sending its body.
    EXPECT_EQ(received.find("Expect:"), std::string::npos);
}

TEST(CurlWebRequests, AnEmptyUploadIsSentAsAnEmptyBody) {
    ScriptedServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    CurlWebRequests web;
    // An upload that is present but empty differs from std::nullopt: the length and content type
    // headers are still sent, even with GET.
    auto request = web.Send(WebRequestSpec{server.Url(), "GET", {}, std::vector<uint8_t>{}, "application/octet-stream", 5});
    Pump(web, *request);
    EXPECT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
    const std::string received = server.Received();
    EXPECT_EQ(received.rfind("GET /x HTTP/1.1\r\n", 0), 0u) << received;
    EXPECT_NE(received.find("Content-Length: 0\r\n"), std::string::npos) << received;
    EXPECT_NE(received.find("Content-Type: application/octet-stream\r\n"), std::string::npos) << received;
}

TEST(CurlWebRequests, OutcomesOfTheAnswer) {
    struct Case {
        const char* Name;
        std::string Reply;
        WebRequestResult Result;
        int64_t Code;
    };
    const std::string big(5000, 'b');
    // Result and code are checked apart because the status arrives before the body: a cut or
    // oversized body still reports 200. With the limit of 1000 set below, 5000 bytes are too many
    // whether declared up front or sent as a chunk, whose size 1388 is hexadecimal for 5000.
    const Case cases[] = {
        {"error status with its body", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 2\r\n\r\n{}",
         WebRequestResult::ProtocolError, 500},
        {"a redirect is not followed", "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n",
         WebRequestResult::Success, 302},
        {"a body cut half-way", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten..", WebRequestResult::ConnectionError, 200},
        {"a declared body above the limit", "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + big,
         WebRequestResult::ConnectionError, 200},
        {"a chunked body above the limit",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1388\r\n" + big + "\r\n0\r\n\r\n",
         WebRequestResult::ConnectionError, 200},
    };
    for (const auto& c : cases) {
        ScriptedServer server(c.Reply);
        CurlWebRequests web(CurlWebRequestOptions{"", 1000});
        auto request = web.Send(WebRequestSpec{server.Url(), "GET", {}, std::nullopt, "", 5});
        Pump(web, *request);
        EXPECT_EQ(request->Result(), c.Result) << c.Name << ": " << request->Error();
        EXPECT_EQ(request->ResponseCode(), c.Code) << c.Name;
        if (c.Result == WebRequestResult::ConnectionError) {
            EXPECT_TRUE(request->Downloaded().empty()) << c.Name;  // never a partial answer
        }
        EXPECT_EQ(server.Connections(), 1) << c.Name;
    }
}

TEST(CurlWebRequests, NoAnswerWithinTheTimeOutIsAConnectionError) {
    // Holding the connection open matters: a server that closed it would end the exchange at once,
    // and the time-out would never be reached.
    ScriptedServer server("", true);
    CurlWebRequests web;
    const auto started = std::chrono::steady_clock::now();
    auto request = web.Send(WebRequestSpec{server.Url(), "GET", {}, std::nullopt, "", 1});
    Pump(web, *request);
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900));
}

TEST(CurlWebRequests, AbortStopsARunningExchange) {
    ScriptedServer server("", true);
    CurlWebRequests web;
    auto request = web.Send(WebRequestSpec{server.Url(), "GET", {}, std::nullopt, "", 30});
    bool completed = false;
    request->OnCompleted([&] { completed = true; });
    web.Poll();
    // The callback runs inside Abort, so completed is already true on the next line without
    // another Poll.
    request->Abort();
    EXPECT_TRUE(completed);
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request->Error(), "Request aborted");
    EXPECT_FALSE(web.HasRunning());
}

TEST(CurlWebRequests, PlainHttpGoesOnlyToALoopbackHost) {
    struct Case {
        const char* Url;
        bool Allowed;
    };
    const Case cases[] = {
        {"https://backend.example", true},   {"http://127.0.0.1:8080/x", true}, {"http://127.10.0.3/", true},
        {"http://localhost/", true},         {"http://[::1]:80/", true},        {"http://example.com/", false},
        {"http://127.0.0.1.example.com/", false}, {"http://10.0.0.1/", false},  {"ftp://127.0.0.1/", false},
        {"http://user@example.com/", false}, {"HTTP://LOCALHOST/", true},
    };
    for (const auto& c : cases) EXPECT_EQ(CurlWebRequests::IsAllowedUrl(c.Url), c.Allowed) << c.Url;

    CurlWebRequests web;
    // A refused address still yields a request object, which fails in the next Poll like any other
    // failed exchange, so callers need only one path for errors.
    auto refused = web.Send(WebRequestSpec{"http://example.com/x", "GET", {}, std::nullopt, "", 5});
    EXPECT_FALSE(refused->IsDone());
    web.Poll();
    EXPECT_EQ(refused->Result(), WebRequestResult::ConnectionError);
}

TEST(CurlWebRequests, ARefusedConnectionIsAConnectionError) {
    int port = 0;
    {
        ScriptedServer closed("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
        port = std::stoi(closed.Url().substr(17));
        CurlWebRequests web;
        auto request = web.Send(WebRequestSpec{closed.Url(), "GET", {}, std::nullopt, "", 5});
        Pump(web, *request);
    }
    CurlWebRequests web;
    auto request = web.Send(WebRequestSpec{"http://127.0.0.1:" + std::to_string(port) + "/x", "GET", {}, std::nullopt, "", 5});
    Pump(web, *request);
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    EXPECT_FALSE(request->Error().empty());
}

}  // namespace
}  // namespace cb::platform::io
