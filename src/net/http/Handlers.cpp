#include "net/http/Handlers.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "net/common/ApiException.h"
#include "net/envelope/AsciiCase.h"
#include "net/envelope/EnvelopeContext.h"
#include "net/envelope/EnvelopeParser.h"
#include "net/http/HeaderNames.h"
#include "net/http/HttpExtensions.h"
#include "net/http/RoutePolicy.h"
#include "net/http/SyncManifest.h"
#include "net/logging/NetLogger.h"
#include "platform/async/ExceptionText.h"
#include "platform/base/IDeviceClock.h"

namespace cb::net {

namespace {

std::string PathOf(const HttpRequestMessage& request) { return RoutePolicy::GetPath(request.Uri).value_or(std::string()); }

// "HttpRequestError" out of "cb::net::HttpRequestError: message".
std::string SimpleTypeName(const std::exception_ptr& failure) {
    std::string described = platform::async::DescribeException(failure);
    const auto colon = described.find(": ");
    std::string type = described.substr(0, colon);
    const auto scope = type.rfind("::");
    return scope == std::string::npos ? type : type.substr(scope + 2);
}

int64_t UnixMilliseconds(std::chrono::system_clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

}  // namespace

// --- 50 ---

platform::async::Task<HttpResponsePtr> StatusCaptureHandler::SendAsync(HttpRequestMessage& request, platform::async::CancellationToken token) {
    platform::async::Task<HttpResponsePtr> inner = DelegatingHandler::SendAsync(request, std::move(token));
    HttpResponsePtr response = co_await std::move(inner);
    EnvelopeContext::SetStatus(response->StatusCode);
    co_return response;
}

// --- 100 ---

PrecomputedCommonHeadersHandler::PrecomputedCommonHeadersHandler(const InternalClientConfig& config)
    : bundleName_(config.ClientConfig().BundleName),
      version_(config.ClientConfig().Version),
      store_(std::to_string(static_cast<int32_t>(config.ClientConfig().Store))),
      deviceId_(config.ClientConfig().DeviceId) {}

platform::async::Task<HttpResponsePtr> PrecomputedCommonHeadersHandler::SendAsync(HttpRequestMessage& request,
                                                                        platform::async::CancellationToken token) {
    HttpExtensions::SetOrReplaceHeader(request, HeaderNames::AppBundleName, bundleName_);
    HttpExtensions::SetOrReplaceHeader(request, HeaderNames::Version, version_);
    HttpExtensions::SetOrReplaceHeader(request, HeaderNames::Store, store_);
    HttpExtensions::SetOrReplaceHeader(request, HeaderNames::DeviceId, deviceId_);
    return DelegatingHandler::SendAsync(request, std::move(token));
}

// --- 200 ---

platform::async::Task<HttpResponsePtr> SyncManifestHeaderHandler::SendAsync(HttpRequestMessage& request,
                                                                  platform::async::CancellationToken token) {
    if (!RoutePolicy::IsSecurityBypassed(request.Uri)) {
        const int64_t seconds =
            std::chrono::duration_cast<std::chrono::seconds>(config_.UtcNow().time_since_epoch()).count();
        HttpExtensions::SetOrReplaceHeader(request, HeaderNames::SyncManifest,
                                           SyncManifest::Base64String(seconds, config_.SpecVersion(), config_.Experiments()));
    }
    return DelegatingHandler::SendAsync(request, std::move(token));
}

// --- 300 ---

platform::async::Task<HttpResponsePtr> CommonHeaderHandler::SendAsync(HttpRequestMessage& request, platform::async::CancellationToken token) {
    const int64_t now = UnixMilliseconds(config_.UtcNow());
    if (!HttpExtensions::GetHeader(request, HeaderNames::RequestId)) {
        HttpExtensions::SetOrReplaceHeader(request, HeaderNames::RequestId, factory_.New());
    }
    HttpExtensions::SetOrReplaceHeader(request, HeaderNames::Timestamp, std::to_string(now));
    if (config_.SessionStore) {
        if (const auto session = config_.SessionStore->Current()) {
            HttpExtensions::SetOrReplaceHeader(request, HeaderNames::SessionId, session->SessionId());
        }
    }
    return DelegatingHandler::SendAsync(request, std::move(token));
}

// --- 350 ---

platform::async::Task<HttpResponsePtr> SessionUpdateHandler::SendAsync(HttpRequestMessage& request, platform::async::CancellationToken token) {
    platform::async::Task<HttpResponsePtr> inner = DelegatingHandler::SendAsync(request, std::move(token));
    HttpResponsePtr response = co_await std::move(inner);
    if (!response->IsSuccessStatusCode() || !response->Content || !RoutePolicy::UpdatesSession(request.Uri)) {
        co_return response;
    }
    const std::string_view text = response->Content->Text();
    Result<SessionInfo> session = SessionInfo::FromJson(text);
    std::string failure = session.Error;
    if (session.Ok()) {
        try {
            if (!config_.SessionStore) throw InvalidOperationError("No session store.");
            config_.SessionStore->Save(std::make_shared<const SessionInfo>(std::move(session.Value)));
        } catch (const std::exception& error) {
            failure = error.what();
        }
    }
    if (!failure.empty()) {
        NetLogger::LogError(Tag, "Failed to deserialize/save session for " + PathOf(request) + ": " + failure);
    }
    co_return response;
}

// --- 380 ---

bool ErrorMappingHandler::IsVerified(const HttpRequestMessage& request, const HttpResponseMessage& response) {
    if (RoutePolicy::IsSecurityBypassed(request.Uri)) return true;
    return HttpExtensions::GetHeader(response, HeaderNames::Timestamp) &&
           HttpExtensions::GetHeader(response, HeaderNames::Signature);
}

platform::async::Task<HttpResponsePtr> ErrorMappingHandler::SendAsync(HttpRequestMessage& request, platform::async::CancellationToken token) {
    platform::async::Task<HttpResponsePtr> inner = DelegatingHandler::SendAsync(request, std::move(token));
    HttpResponsePtr response = co_await std::move(inner);
    const int32_t status = response->StatusCode;
    if (status <= 399 || !response->Content || !IsVerified(request, *response)) co_return response;
    nlohmann::ordered_json root;
    if (!EnvelopeParser::TryParse(response->Content->Bytes, root)) co_return response;
    // A record of the wrong type inside fails the call (the response is dropped with it).
    auto statusRecord = EnvelopeParser::ExtractResponseStatus(root);
    auto errorRecord = EnvelopeParser::ExtractErrorInfo(root);
    if (statusRecord && errorRecord) {
        EnvelopeContext::Set(std::move(statusRecord), std::move(errorRecord));
        if (status <= 499 && EnvelopeParser::HasExtraErrorData(root)) {
            EnvelopeContext::SetErrorBody(root.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
        }
    }
    co_return response;
}

// --- 385 ---

platform::async::Task<HttpResponsePtr> EnvelopeUnwrapHandler::SendAsync(HttpRequestMessage& request, platform::async::CancellationToken token) {
    platform::async::Task<HttpResponsePtr> inner = DelegatingHandler::SendAsync(request, std::move(token));
    HttpResponsePtr response = co_await std::move(inner);
    if (!response->IsSuccessStatusCode() || !response->Content) co_return response;
    const std::vector<uint8_t>& body = response->Content->Bytes;
    nlohmann::ordered_json root;
    if (body.empty() || !EnvelopeParser::TryParse(body, root)) co_return response;
    auto statusRecord = EnvelopeParser::ExtractResponseStatus(root);
    auto errorRecord = EnvelopeParser::ExtractErrorInfo(root);
    EnvelopeContext::Set(statusRecord, errorRecord);
    const std::optional<int32_t> code = statusRecord ? statusRecord->Code : std::nullopt;
    if (!EnvelopeParser::IsSuccessCode(code)) {
        ApiException failure("Business failure on 2xx envelope (" + PathOf(request) +
                                 ", code=" + (code ? std::to_string(*code) : std::string("null")) + ").",
                             response->StatusCode);
        failure.SetResponseStatus(std::move(statusRecord));
        failure.SetErrorInfo(std::move(errorRecord));
        throw failure;
    }
    ReplaceContent(*response, EnvelopeParser::ExtractDataBytes(root, static_cast<int32_t>(body.size())),
                   "application/json");
    co_return response;
}

// --- 390 ---

bool PlaintextLogHandler::IsTextLike(std::string_view mediaType) {
    if (mediaType.empty()) return false;
    std::string type(mediaType);
    for (char& c : type) c = AsciiLower(c);
    const auto endsWith = [&](std::string_view suffix) {
        return type.size() >= suffix.size() && type.compare(type.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    return type.rfind("text/", 0) == 0 || type == "application/json" || type == "application/xml" ||
           endsWith("+json") || endsWith("+xml");
}

std::string PlaintextLogHandler::DumpBody(const HttpContent* content) {
    if (!content) return "  (none)";
    const std::vector<uint8_t>& bytes = content->Bytes;
    if (bytes.empty()) return "  (empty)";
    const std::size_t total = bytes.size();
    const std::size_t shown = std::min(total, BodyPreviewMaxBytes);
    if (IsTextLike(content->MediaType())) {
        std::string text(reinterpret_cast<const char*>(bytes.data()), shown);
        text = MaskSecrets(text);
        if (total <= BodyPreviewMaxBytes) return "  " + text;
        return "  " + text + "... (" + std::to_string(total) + " bytes total)";
    }
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(shown * 3);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) hex += ' ';
        hex += Digits[bytes[i] >> 4U];
        hex += Digits[bytes[i] & 15U];
    }
    if (total <= BodyPreviewMaxBytes) return "  " + hex + " (" + std::to_string(total) + " bytes)";
    return "  " + hex + "... (" + std::to_string(total) + " bytes total)";
}

platform::async::Task<HttpResponsePtr> PlaintextLogHandler::SendAsync(HttpRequestMessage& request, platform::async::CancellationToken token) {
    const bool dumps = config_.ClientConfig().EnabledLog && NetLogger::IsLogTypeAllowed(LogType::Log);
    const auto started = std::chrono::steady_clock::now();
    const std::string method = request.Method.empty() ? std::string("?") : request.Method;
    const std::string uri = request.Uri.empty() ? std::string("<no uri>") : request.Uri;
    if (dumps) {
        NetLogger::Log(LogType::Log, Tag, "-> " + method + " " + uri + "\n[Plaintext Body]\n" + DumpBody(request.Content.get()));
    }
    const auto elapsed = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    };
    HttpResponsePtr response;
    std::exception_ptr failure;
    try {
        platform::async::Task<HttpResponsePtr> inner = DelegatingHandler::SendAsync(request, std::move(token));
        response = co_await std::move(inner);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (config_.ClientConfig().EnabledLog) {
            NetLogger::LogError(Tag, "<- EX " + method + " " + uri + " (" + std::to_string(elapsed()) +
                                         " ms): " + SimpleTypeName(failure) + " " + FailureMessage(failure));
        }
        std::rethrow_exception(failure);
    }
    if (dumps) {
        std::string name(HttpStatusName(response->StatusCode));
        if (name.empty()) name = std::to_string(response->StatusCode);
        NetLogger::Log(LogType::Log, Tag,
                       "<- " + std::to_string(response->StatusCode) + " " + name + " " + method + " " + uri + " (" +
                           std::to_string(elapsed()) + " ms)\n[Plaintext Body]\n" + DumpBody(response->Content.get()));
    }
    co_return response;
}

}  // namespace cb::net
