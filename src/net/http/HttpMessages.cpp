#include "net/http/HttpMessages.h"

#include <array>
#include <utility>

namespace cb::net {

HttpContent::HttpContent(std::vector<uint8_t> bytes, std::string_view contentType) : Bytes(std::move(bytes)) {
    if (!contentType.empty()) SetContentType(contentType);
}

std::string HttpContent::ContentType() const { return Headers.GetFirst("Content-Type").value_or(std::string()); }

std::string HttpContent::MediaType() const {
    std::string type = ContentType();
    type = type.substr(0, type.find(';'));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.pop_back();
    while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.erase(type.begin());
    return type;
}

void HttpContent::SetContentType(std::string_view contentType) {
    if (contentType.empty()) {
        Headers.Remove("Content-Type");
    } else {
        Headers.Set("Content-Type", std::string(contentType));
    }
}

std::string_view HttpStatusName(int32_t statusCode) {
    static constexpr std::array<std::pair<int32_t, std::string_view>, 62> Names{{
        {100, "Continue"}, {101, "SwitchingProtocols"}, {102, "Processing"}, {103, "EarlyHints"},
        {200, "OK"}, {201, "Created"}, {202, "Accepted"}, {203, "NonAuthoritativeInformation"},
        {204, "NoContent"}, {205, "ResetContent"}, {206, "PartialContent"}, {207, "MultiStatus"},
        {208, "AlreadyReported"}, {226, "IMUsed"}, {300, "Ambiguous"}, {301, "Moved"},
        {302, "Redirect"}, {303, "RedirectMethod"}, {304, "NotModified"}, {305, "UseProxy"},
        {306, "Unused"}, {307, "TemporaryRedirect"}, {308, "PermanentRedirect"}, {400, "BadRequest"},
        {401, "Unauthorized"}, {402, "PaymentRequired"}, {403, "Forbidden"}, {404, "NotFound"},
        {405, "MethodNotAllowed"}, {406, "NotAcceptable"}, {407, "ProxyAuthenticationRequired"},
        {408, "RequestTimeout"}, {409, "Conflict"}, {410, "Gone"}, {411, "LengthRequired"},
        {412, "PreconditionFailed"}, {413, "RequestEntityTooLarge"}, {414, "RequestUriTooLong"},
        {415, "UnsupportedMediaType"}, {416, "RequestedRangeNotSatisfiable"}, {417, "ExpectationFailed"},
        {421, "MisdirectedRequest"}, {422, "UnprocessableEntity"}, {423, "Locked"}, {424, "FailedDependency"},
        {426, "UpgradeRequired"}, {428, "PreconditionRequired"}, {429, "TooManyRequests"},
        {431, "RequestHeaderFieldsTooLarge"}, {451, "UnavailableForLegalReasons"}, {500, "InternalServerError"},
        {501, "NotImplemented"}, {502, "BadGateway"}, {503, "ServiceUnavailable"}, {504, "GatewayTimeout"},
        {505, "HttpVersionNotSupported"}, {506, "VariantAlsoNegotiates"}, {507, "InsufficientStorage"},
        {508, "LoopDetected"}, {510, "NotExtended"}, {511, "NetworkAuthenticationRequired"}, {418, ""},
    }};
    for (const auto& [code, name] : Names) {
        if (code == statusCode) return name;
    }
    return {};
}

}  // namespace cb::net
