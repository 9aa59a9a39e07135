#pragma once
// The innermost handler (Order 400): on every route but the exempt ones it encrypts the body
// with the session's AES key, signs "<x-timestamp>." + SHA-256 of the sent bytes with the
// session's HMAC key into "x-signature", and on the way back verifies and decrypts the answer.
// A 2xx answer must come back signed; a signed error answer is verified and decrypted too, an
// unsigned one passes untouched. Every failure of an answer is a ResponseIntegrityException
// with one of six fixed messages. The keys are derived once per session id and cached.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "net/common/InternalClientConfig.h"
#include "net/http/HttpMessageHandler.h"

namespace cb::net {

class AesHmacHandler final : public OrderedDelegatingHandler {
public:
    explicit AesHmacHandler(const InternalClientConfig& config) : config_(config) {}
    ~AesHmacHandler() override;
    int32_t Order() const override { return 400; }
    platform::async::Task<HttpResponsePtr> SendAsync(HttpRequestMessage& request, platform::async::CancellationToken token) override;

    // How many times keys were derived (once per new session id).
    int32_t DerivationCount() const noexcept { return derivations_; }

    // Verifies and decrypts an answer in place (see above).
    static void ProcessResponse(HttpResponseMessage& response, std::span<const uint8_t> aesKey,
                                std::span<const uint8_t> hmacKey);

private:
    void EnsureSessionKeysCached(const std::string& sessionId);

    const InternalClientConfig& config_;
    std::string cachedSessionId_;
    bool hasKeys_ = false;
    std::array<uint8_t, 16> cachedAesKey_{};
    std::array<uint8_t, 64> cachedHmacKeyBytes_{};
    int32_t derivations_ = 0;
};

// A 64-bit integer in invariant form: white space around it and one leading sign allowed.
std::optional<int64_t> ParseInvariantInt64(std::string_view text);

}  // namespace cb::net
