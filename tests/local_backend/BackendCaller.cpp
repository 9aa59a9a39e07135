/*
 * Turns one test call into a request for the core and the core's answer into a Reply. A plain call
 * sends JSON as it is; a secured call seals the body, signs the sealed bytes and adds the headers
 * the options ask for. Both hand the core's answer to the same opening step, which checks the
 * signature and decrypts before it parses. Login fills the session and player fields that later
 * secured calls read, so it comes first unless a test sets the session id itself.
 */
#include "BackendCaller.h"

#include "platform/io/PayloadCipher.h"
#include "platform/io/PayloadSigner.h"
#include "platform/io/SessionKeys.h"

namespace cb::backend::testing {

std::string Reply::ErrorType() const {
    if (!Envelope.is_object() || !Envelope.contains("errorInfo")) return {};
    return Envelope["errorInfo"].value("errorType", "");
}

// The signature is checked over the bytes as received, and decryption follows only when it holds.
// Without a valid signature the body is parsed as it came; when decryption or parsing fails, the
// envelope ends up null instead of throwing.
Reply BackendCaller::Open(BackendAnswer answer) const {
    Reply reply;
    reply.Status = answer.Status;
    std::vector<uint8_t> plain = answer.Body;
    const auto timestamp = answer.Headers.find("x-timestamp");
    const auto signature = answer.Headers.find("x-signature");
    if (timestamp != answer.Headers.end() && signature != answer.Headers.end() && platform::io::SessionKeys::TryDecodeSessionId(SessionId)) {
        const auto keys = platform::io::SessionKeys::Derive(SessionId, content_.Labels);
        reply.Signed = platform::io::PayloadSigner::Verify(keys.HmacKey, std::stoll(timestamp->second), answer.Body, signature->second);
        if (reply.Signed) plain = platform::io::PayloadCipher::Open(keys.AesKey, answer.Body).value_or(std::vector<uint8_t>{});
    }
    reply.Envelope = Json::parse(plain.begin(), plain.end(), nullptr, false);
    if (reply.Envelope.is_discarded()) reply.Envelope = nullptr;
    reply.Raw = std::move(answer);
    return reply;
}

Reply BackendCaller::Plain(const std::string& method, const std::string& target, const Json& body,
                           const std::map<std::string, std::string>& headers) {
    BackendRequest request;
    request.Method = method;
    request.Target = target;
    request.Headers = headers;
    request.Headers["content-type"] = "application/json";
    if (!body.is_null()) {
        const std::string text = body.dump();
        request.Body.assign(text.begin(), text.end());
    }
    // The id is set aside and put back afterwards, so a plain call between two secured ones does
    // not lose the login.
    const std::string session = SessionId;
    SessionId.clear();  // plain answers are never signed
    Reply reply = Open(core_.Handle(request));
    SessionId = session;
    return reply;
}

Reply BackendCaller::Secured(const std::string& method, const std::string& target, const Json& body,
                             const std::string& requestId, const SignOptions& options) {
    // An id the backend cannot read is still sent; the request is signed with keys of another id.
    const auto keys = platform::io::SessionKeys::Derive(
        platform::io::SessionKeys::TryDecodeSessionId(SessionId) ? SessionId : "00000000000000000000000000000000", content_.Labels);
    BackendRequest request;
    request.Method = method;
    request.Target = target;
    std::string text = body.is_null() ? std::string() : body.dump();
    request.Body = platform::io::PayloadCipher::Seal(keys.AesKey, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    const int64_t stamp = clock_.NowMilliseconds() + options.TimestampOffsetMs;
    request.Headers["content-type"] = "application/octet-stream";
    // A replacement text changes the header alone; the signature below still covers the numeric
    // stamp.
    request.Headers["x-timestamp"] = options.TimestampText.empty() ? std::to_string(stamp) : options.TimestampText;
    request.Headers["x-signature"] = platform::io::PayloadSigner::Sign(keys.HmacKey, stamp, request.Body);
    if (!options.OmitSession) request.Headers["x-session-id"] = SessionId;
    if (!requestId.empty()) request.Headers["request-id"] = requestId;
    if (!options.Manifest.empty()) request.Headers["sync-manifest"] = options.Manifest;
    // Flipping one bit always yields a different byte, and doing it after signing leaves the
    // signature made for the old body.
    if (options.TamperBody && !request.Body.empty()) request.Body[request.Body.size() / 2] ^= 0x01;
    return Open(core_.Handle(request));
}

Reply BackendCaller::Login(const std::string& authId, const std::string& platform) {
    Reply reply = Plain("POST", "/api/auth/authenticate",
                        Json{{"authPlatformList", Json::array({Json{{"authId", authId}, {"platform", platform}}})}});
    // A refused login leaves the earlier session and player in place, so a test can go on using
    // them.
    if (reply.Status == 200) {
        SessionId = reply.Data()["sessionId"].get<std::string>();
        PlayerId = reply.Data()["playerId"].get<std::string>();
        Uid = reply.Data()["uid"].get<int64_t>();
    }
    return reply;
}

BackendContent RuleContent() {
    BackendContent content;
    content.SpecVersion = 7;
    content.LanguageVersion = 3;
    content.SpecBlock = {1, 2, 3};
    content.LanguageBlock = {4, 5};
    content.Items[1] = ServerItemInfo{1, "Coin", 500, false};
    content.Items[2] = ServerItemInfo{2, "Dia", 100, false};
    content.Items[3] = ServerItemInfo{3, "Stamina", 30, false};
    content.Items[7] = ServerItemInfo{7, "Ticket", 0, true};
    content.Shop["coin_pack"] = ServerShopInfo{"coin_pack", {{2, 10}}, {{1, 1000}}};
    // The price comes first and the grant second. The granted item 7 is the one a client's own
    // diff may not add.
    content.Shop["ticket_pack"] = ServerShopInfo{"ticket_pack", {{1, 50}}, {{7, 1}}};
    return content;
}

}  // namespace cb::backend::testing
