#pragma once
// Any status, headers and body through the response pass of the backend client: the envelope
// parser, unwrapping, error mapping, session capture and verify-and-decrypt under a fixed
// session. The call must end as an answer or as one of the library's failures, never crash,
// and a 2xx answer that passed must hold the unwrapped data as JSON.
//
// Input: byte 0 and 1 the status (100 + value % 500), byte 2 the flags (bit 0: a secured route,
// bit 1: sign and encrypt the body under the session, bit 2: a session route, bit 3: an
// "x-timestamp" without signing, bit 4: an "x-signature" without signing), the rest the body.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "net/common/ApiException.h"
#include "net/common/InternalClientConfig.h"
#include "net/common/NetErrors.h"
#include "net/envelope/EnvelopeContext.h"
#include "net/envelope/EnvelopeParser.h"
#include "net/http/AesHmacHandler.h"
#include "net/http/Handlers.h"
#include "net/session/InMemorySessionStore.h"
#include "platform/io/PayloadCipher.h"
#include "platform/io/PayloadSigner.h"
#include "platform/io/SessionKeys.h"

namespace cb::fuzz::envelope {

constexpr const char* SessionId = "0f8e7d6c-5b4a-4392-8170-6f5e4d3c2b1a";

// Answers every request with the prepared response at once.
class CannedTransport final : public net::HttpMessageHandler {
public:
    net::HttpResponsePtr Next;
    platform::async::Task<net::HttpResponsePtr> SendAsync(net::HttpRequestMessage& request, platform::async::CancellationToken) override {
        Next->RequestMessage = &request;
        return platform::async::Task<net::HttpResponsePtr>::FromResult(std::move(Next));
    }
};

struct Chain {
    Chain() : config(net::NetClientConfig{}) {
        config.SessionStore = std::make_unique<net::InMemorySessionStore>();
        config.SessionStore->Save(std::make_shared<const net::SessionInfo>(SessionId, 1, "p", 1, 0));
        keys = platform::io::SessionKeys::Derive(SessionId, config.ClientConfig().KeyLabels);
        session = std::make_unique<net::SessionUpdateHandler>(config);
        aes = std::make_unique<net::AesHmacHandler>(config);
        capture.SetInnerHandler(session.get());
        session->SetInnerHandler(&mapping);
        mapping.SetInnerHandler(&unwrap);
        unwrap.SetInnerHandler(aes.get());
        aes->SetInnerHandler(&transport);
    }
    net::InternalClientConfig config;
    platform::io::SessionKeys keys;
    CannedTransport transport;
    net::StatusCaptureHandler capture;
    net::ErrorMappingHandler mapping;
    net::EnvelopeUnwrapHandler unwrap;
    std::unique_ptr<net::SessionUpdateHandler> session;
    std::unique_ptr<net::AesHmacHandler> aes;
};

inline Chain& SharedChain() {
    static Chain chain;
    return chain;
}

inline int FuzzOne(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    Chain& chain = SharedChain();
    const int32_t status = 100 + ((data[0] << 8) | data[1]) % 500;
    const uint8_t flags = data[2];
    std::vector<uint8_t> body(data + 3, data + size);

    // The parser on its own.
    nlohmann::ordered_json root;
    if (net::EnvelopeParser::TryParse(body, root)) {
        try {
            (void)net::EnvelopeParser::ExtractResponseStatus(root);
            (void)net::EnvelopeParser::ExtractErrorInfo(root);
        } catch (const net::EnvelopeFormatError&) {
        }
        (void)net::EnvelopeParser::HasExtraErrorData(root);
        (void)net::EnvelopeParser::ExtractDataBytes(root, static_cast<int32_t>(body.size()));
    }

    // The whole response pass.
    auto response = std::make_unique<net::HttpResponseMessage>();
    response->StatusCode = status;
    if (flags & 2U) {
        const int64_t stamp = 1767225600123;
        body = platform::io::PayloadCipher::Seal(chain.keys.AesKey, body);
        response->Headers.Add("x-timestamp", std::to_string(stamp));
        response->Headers.Add("x-signature", platform::io::PayloadSigner::Sign(chain.keys.HmacKey, stamp, body));
    } else {
        if (flags & 8U) response->Headers.Add("x-timestamp", "1");
        if (flags & 16U) response->Headers.Add("x-signature", std::string(64, '0'));
    }
    response->Content = std::make_unique<net::HttpContent>(std::move(body), "application/octet-stream");
    chain.transport.Next = std::move(response);

    const char* path = (flags & 4U) ? "/api/auth/refresh" : ((flags & 1U) ? "/api/player/get" : "/api/spec/data");
    net::HttpRequestMessage request("POST", std::string("https://backend.test") + path);
    request.Headers.Add("x-timestamp", "1767225600000");
    net::EnvelopeContext::Begin();
    auto task = chain.capture.SendAsync(request, {});
    (void)net::EnvelopeContext::End();
    if (!task.IsCompleted()) std::abort();
    if (task.IsFaulted()) {
        try {
            std::rethrow_exception(task.Exception());
        } catch (const net::ApiException&) {
        } catch (const net::EnvelopeFormatError&) {
        }
        // Anything else escapes and the fuzzer reports it.
        return 0;
    }
    net::HttpResponsePtr answer = std::move(task.Result());
    const bool secured = (flags & 5U) != 0;
    if (answer->IsSuccessStatusCode() && secured) {
        // A secured 2xx that passed was verified, decrypted and, when an envelope, unwrapped.
        if (!(flags & 2U)) std::abort();
    }
    // The session route may have saved a new session; put the fixed one back.
    chain.config.SessionStore->Save(std::make_shared<const net::SessionInfo>(SessionId, 1, "p", 1, 0));
    return 0;
}

}  // namespace cb::fuzz::envelope
