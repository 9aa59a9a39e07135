#include "net/http/AesHmacHandler.h"

#include <openssl/crypto.h>

#include <limits>

#include "net/common/ApiException.h"
#include "net/common/NetErrors.h"
#include "net/http/HeaderNames.h"
#include "net/http/HttpExtensions.h"
#include "net/http/RoutePolicy.h"
#include "net/security/SecurityServices.h"

namespace cb::net {

std::optional<int64_t> ParseInvariantInt64(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    const uint64_t limit = negative ? static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1
                                    : static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<uint64_t>(c - '0');
        if (value > (limit - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    if (negative) return value == limit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(value);
    return static_cast<int64_t>(value);
}

namespace {

[[noreturn]] void Reject(const HttpResponseMessage& response, const std::string& message,
                         std::exception_ptr inner = nullptr) {
    throw ResponseIntegrityException(message, response.StatusCode, std::move(inner));
}

}  // namespace

AesHmacHandler::~AesHmacHandler() {
    OPENSSL_cleanse(cachedAesKey_.data(), cachedAesKey_.size());
    OPENSSL_cleanse(cachedHmacKeyBytes_.data(), cachedHmacKeyBytes_.size());
}

void AesHmacHandler::EnsureSessionKeysCached(const std::string& sessionId) {
    if (hasKeys_ && sessionId == cachedSessionId_) return;
    DerivedSessionKeys keys = SessionKeyDerivation::DeriveKeys(sessionId, config_.ClientConfig().KeyLabels);
    cachedSessionId_ = sessionId;
    cachedAesKey_ = keys.AesKey;
    cachedHmacKeyBytes_ = keys.HmacKey;
    OPENSSL_cleanse(keys.AesKey.data(), keys.AesKey.size());
    OPENSSL_cleanse(keys.HmacKey.data(), keys.HmacKey.size());
    if (!keys.HmacSecret.empty()) OPENSSL_cleanse(keys.HmacSecret.data(), keys.HmacSecret.size());
    hasKeys_ = true;
    ++derivations_;
}

void AesHmacHandler::ProcessResponse(HttpResponseMessage& response, std::span<const uint8_t> aesKey,
                                     std::span<const uint8_t> hmacKey) {
    const bool verify = response.IsSuccessStatusCode();
    if (!response.Content) {
        if (verify) Reject(response, "Success response has no content to verify.");
        return;
    }
    const auto timestamp = HttpExtensions::GetHeader(response, HeaderNames::Timestamp);
    const auto signature = HttpExtensions::GetHeader(response, HeaderNames::Signature);
    if (!timestamp || !signature) {
        if (verify) Reject(response, "Success response is not signed.");
        return;
    }
    const std::vector<uint8_t>& body = response.Content->Bytes;
    if (body.empty()) {
        if (verify) Reject(response, "Success response body is empty; nothing to verify.");
        return;
    }
    const auto stamp = ParseInvariantInt64(*timestamp);
    if (!stamp) Reject(response, "Invalid timestamp header.");
    if (!HmacService::Verify(body, *stamp, hmacKey, *signature)) Reject(response, "Response HMAC verification failed.");
    std::vector<uint8_t> plain;
    try {
        plain = AesCryptoService::Decrypt(body, aesKey);
    } catch (const CryptographicError&) {
        Reject(response, "Response AES decryption failed.", std::current_exception());
    }
    ReplaceContent(response, std::move(plain), "application/json");
}

platform::async::Task<HttpResponsePtr> AesHmacHandler::SendAsync(HttpRequestMessage& request, platform::async::CancellationToken token) {
    if (RoutePolicy::IsSecurityBypassed(request.Uri)) {
        platform::async::Task<HttpResponsePtr> plain = DelegatingHandler::SendAsync(request, std::move(token));
        HttpResponsePtr response = co_await std::move(plain);
        co_return response;
    }
    const auto session = config_.SessionStore ? config_.SessionStore->Current() : nullptr;
    if (!session) throw InvalidOperationError("No active session. Call authenticate first.");
    EnsureSessionKeysCached(session->SessionId());
    // This exchange keeps the keys it took, also when a new session arrives meanwhile.
    const std::array<uint8_t, 16> aesKey = cachedAesKey_;
    const std::array<uint8_t, 64> hmacKey = cachedHmacKeyBytes_;

    std::vector<uint8_t> wire =
        AesCryptoService::Encrypt(request.Content ? std::span<const uint8_t>(request.Content->Bytes)
                                                  : std::span<const uint8_t>(),
                                  aesKey);
    const auto timestampText = HttpExtensions::GetHeader(request, HeaderNames::Timestamp);
    if (!timestampText) {
        throw InvalidOperationError("x-timestamp header not set. CommonHeaderHandler 가 먼저 처리해야 한다.");
    }
    const auto timestamp = ParseInvariantInt64(*timestampText);
    if (!timestamp) throw FormatError("Invalid x-timestamp header value: " + *timestampText);
    const std::string signature = HmacService::Sign(wire, *timestamp, hmacKey);

    std::unique_ptr<HttpContent> plaintext = std::move(request.Content);
    request.Content = std::make_unique<HttpContent>(std::move(wire), "application/octet-stream");
    HttpExtensions::SetOrReplaceHeader(request, HeaderNames::Signature, signature);
    HttpResponsePtr response;
    std::exception_ptr failure;
    try {
        platform::async::Task<HttpResponsePtr> inner = DelegatingHandler::SendAsync(request, std::move(token));
        response = co_await std::move(inner);
        ProcessResponse(*response, aesKey, hmacKey);
    } catch (...) {
        failure = std::current_exception();
    }
    request.Content = std::move(plaintext);
    if (failure) std::rethrow_exception(failure);
    co_return response;
}

}  // namespace cb::net
