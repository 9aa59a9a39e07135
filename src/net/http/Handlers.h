#pragma once
// The built-in handlers of the chain, outermost first (their Order):
//   50  StatusCaptureHandler             records the final HTTP status in the envelope box
//   100 PrecomputedCommonHeadersHandler  "app-bundle-name", "version", "store", "device-id"
//   200 SyncManifestHeaderHandler        "sync-manifest" on secured routes
//   300 CommonHeaderHandler              "request-id" when missing, "x-timestamp", "x-session-id"
//   350 SessionUpdateHandler             saves the session after sign-in and refresh
//   380 ErrorMappingHandler              reads the error envelope of trusted non-2xx answers
//   385 EnvelopeUnwrapHandler            unwraps a 2xx envelope to its "data"
//   390 PlaintextLogHandler              dumps requests and answers in plain text (when on)
//   400 AesHmacHandler                   encrypts and signs; verifies and decrypts (AesHmacHandler.h)
// Extra handlers of the caller sit at 60.

#include <cstdint>
#include <string>

#include "net/common/InternalClientConfig.h"
#include "net/http/HttpMessageHandler.h"

namespace cb::net {

class StatusCaptureHandler final : public OrderedDelegatingHandler {
public:
    int32_t Order() const override { return 50; }
    platform::async::Task<HttpResponsePtr> SendAsync(HttpRequestMessage& request, platform::async::CancellationToken token) override;
};

class PrecomputedCommonHeadersHandler final : public OrderedDelegatingHandler {
public:
    explicit PrecomputedCommonHeadersHandler(const InternalClientConfig& config);
    int32_t Order() const override { return 100; }
    platform::async::Task<HttpResponsePtr> SendAsync(HttpRequestMessage& request, platform::async::CancellationToken token) override;

private:
    std::string bundleName_;
    std::string version_;
    std::string store_;
    std::string deviceId_;
};

class SyncManifestHeaderHandler final : public OrderedDelegatingHandler {
public:
    explicit SyncManifestHeaderHandler(InternalClientConfig& config) : config_(config) {}
    int32_t Order() const override { return 200; }
    platform::async::Task<HttpResponsePtr> SendAsync(HttpRequestMessage& request, platform::async::CancellationToken token) override;

private:
    InternalClientConfig& config_;
};

class CommonHeaderHandler final : public OrderedDelegatingHandler {
public:
    // The factory must live as long as the handler.
    CommonHeaderHandler(const InternalClientConfig& config, IRequestIdFactory& factory)
        : config_(config), factory_(factory) {}
    int32_t Order() const override { return 300; }
    platform::async::Task<HttpResponsePtr> SendAsync(HttpRequestMessage& request, platform::async::CancellationToken token) override;

private:
    const InternalClientConfig& config_;
    IRequestIdFactory& factory_;
};

class SessionUpdateHandler final : public OrderedDelegatingHandler {
public:
    static constexpr const char* Tag = "SessionUpdateHandler";
    explicit SessionUpdateHandler(const InternalClientConfig& config) : config_(config) {}
    int32_t Order() const override { return 350; }
    platform::async::Task<HttpResponsePtr> SendAsync(HttpRequestMessage& request, platform::async::CancellationToken token) override;

private:
    const InternalClientConfig& config_;
};

class ErrorMappingHandler final : public OrderedDelegatingHandler {
public:
    static constexpr const char* Tag = "ErrorMappingHandler";
    int32_t Order() const override { return 380; }
    platform::async::Task<HttpResponsePtr> SendAsync(HttpRequestMessage& request, platform::async::CancellationToken token) override;

    // Whether a non-2xx answer can be trusted: an exempt route, or one that came back signed
    // (both "x-timestamp" and "x-signature", verified on its way out by AesHmacHandler).
    static bool IsVerified(const HttpRequestMessage& request, const HttpResponseMessage& response);
};

class EnvelopeUnwrapHandler final : public OrderedDelegatingHandler {
public:
    static constexpr const char* Tag = "EnvelopeUnwrapHandler";
    int32_t Order() const override { return 385; }
    platform::async::Task<HttpResponsePtr> SendAsync(HttpRequestMessage& request, platform::async::CancellationToken token) override;
};

class PlaintextLogHandler final : public OrderedDelegatingHandler {
public:
    static constexpr const char* Tag = "PlaintextLogHandler";
    static constexpr std::size_t BodyPreviewMaxBytes = 1024;
    explicit PlaintextLogHandler(const InternalClientConfig& config) : config_(config) {}
    int32_t Order() const override { return 390; }
    platform::async::Task<HttpResponsePtr> SendAsync(HttpRequestMessage& request, platform::async::CancellationToken token) override;

    // The dump of a body (every line begins with two spaces): "(none)", "(empty)", its text
    // (credentials masked) for a text-like type, else upper-case hex pairs; at most
    // BodyPreviewMaxBytes of it, with the total when it is longer.
    static std::string DumpBody(const HttpContent* content);
    static bool IsTextLike(std::string_view mediaType);

private:
    const InternalClientConfig& config_;
};

}  // namespace cb::net
