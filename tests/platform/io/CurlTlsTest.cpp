// The libcurl facility over TLS against a small OpenSSL server on a loopback thread, with the
// local backend's self-signed certificate: trusted through the setting it verifies, untrusted
// it is a connection error.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "TlsCertificate.h"
#include "platform/io/CurlWebRequests.h"
#include "support/Corpus.h"

namespace cb::platform::io {
namespace {

// Runs a one-connection HTTPS server on its own thread and fetches from it through
// CurlWebRequests, once with the server's certificate configured and once without. The constructor
// has the port listening before it starts the thread, so a client may connect at once. Fetch
// drives the client from the test's thread while Serve answers on the other. Leaving the scope
// closes the listener and joins the thread.
class TlsServer {
public:
    explicit TlsServer(const backend::TlsFiles& files) {
        context_ = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate_file(context_, files.Certificate.c_str(), SSL_FILETYPE_PEM);
        SSL_CTX_use_PrivateKey_file(context_, files.Key.c_str(), SSL_FILETYPE_PEM);
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port stays 0 and bind lets the system choose a free one; getsockname then
        // reads it back for Url.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Comes last because Serve uses the context and the listener from its first lines.
        thread_ = std::thread([this] { Serve(); });
    }
    ~TlsServer() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        // Must come before the context is freed, as Serve may still be using it.
        thread_.join();
        SSL_CTX_free(context_);
    }
    std::string Url(const char* host) const { return std::string("https://") + host + ":" + std::to_string(port_) + "/x"; }

private:
    void Serve() {
        // Accepts a single client, so each fetch needs a server of its own.
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) return;
        SSL* ssl = SSL_new(context_);
        SSL_set_fd(ssl, client);
        // Anything but 1 means the handshake failed, for instance because the client rejected the
        // certificate; no reply is sent then.
        if (SSL_accept(ssl) == 1) {
            char buffer[4096];
            std::string request;
            // The request can arrive in several pieces, so reading goes on until the blank line
            // that ends the headers.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const int got = SSL_read(ssl, buffer, sizeof buffer);
                if (got <= 0) break;
                request.append(buffer, static_cast<std::size_t>(got));
            }
            // Content-Length must match the body: "secure" is 6 bytes.
            const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nsecure";
            SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        ::close(client);
    }

    SSL_CTX* context_ = nullptr;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
};

std::shared_ptr<WebRequest> Fetch(CurlWebRequests& web, const std::string& url) {
    auto request = web.Send(WebRequestSpec{url, "GET", {}, std::nullopt, "", 5});
    // Bounds the loop so that a stuck transfer cannot hang the test. The request may then come
    // back unfinished, and the caller's checks have to notice.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!request->IsDone() && std::chrono::steady_clock::now() < deadline) {
        web.Poll();
        // Skipped once Poll has finished the request, so no time is spent waiting for nothing.
        if (!request->IsDone()) web.Wait(10);
    }
    return request;
}

TEST(CurlTls, VerifiesThePeerAgainstTheConfiguredCertificates) {
    testsupport::TempDir dir;
    // Both cases use these same files, so the client's configuration is the only difference
    // between them.
    const backend::TlsFiles files = backend::TlsCertificate::Ensure(dir.Path());
    {
        TlsServer server(files);
        CurlWebRequests trusting(CurlWebRequestOptions{files.Certificate.string(), 1 << 20});
        auto request = Fetch(trusting, server.Url("127.0.0.1"));
        EXPECT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
        EXPECT_EQ(std::string(request->Downloaded().begin(), request->Downloaded().end()), "secure");
    }
    {
        TlsServer server(files);
        CurlWebRequests untrusting;  // the system's store does not hold the self-signed certificate
        auto request = Fetch(untrusting, server.Url("127.0.0.1"));
        EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
        // The failure comes before any HTTP exchange, so no part of the body may appear.
        EXPECT_TRUE(request->Downloaded().empty());
    }
}

}  // namespace
}  // namespace cb::platform::io
