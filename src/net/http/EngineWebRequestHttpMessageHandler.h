#pragma once
// The end of the chain: one request of the platform's web-request facility per call, awaited
// without blocking (the facility completes it when the frame loop polls it). HTTP error
// statuses are ordinary responses; no answer is an HttpRequestError "Connection error: ...";
// a cancelled token aborts the exchange and fails with OperationCanceledException.

#include <cstdint>

#include "net/http/HttpMessageHandler.h"
#include "platform/io/WebRequest.h"

namespace cb::net {

class EngineWebRequestHttpMessageHandler final : public HttpMessageHandler {
public:
    // The facility must outlive the handler.
    EngineWebRequestHttpMessageHandler(platform::io::IWebRequestFacility& facility, int32_t timeoutSeconds)
        : facility_(facility), timeoutSeconds_(timeoutSeconds) {}

    platform::async::Task<HttpResponsePtr> SendAsync(HttpRequestMessage& request, platform::async::CancellationToken token) override;

    // Whether a header belongs to the content (Content-Type, Content-Length, ...) rather than
    // to the message.
    static bool IsContentHeader(std::string_view name);

private:
    platform::io::IWebRequestFacility& facility_;
    int32_t timeoutSeconds_;
};

}  // namespace cb::net
