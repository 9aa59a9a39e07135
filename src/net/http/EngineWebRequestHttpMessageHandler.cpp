#include "net/http/EngineWebRequestHttpMessageHandler.h"

#include <array>

#include "net/common/NetErrors.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/OperationCanceledException.h"

namespace cb::net {

namespace {

std::string JoinValues(const std::vector<std::string>& values) {
    std::string joined;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) joined += ',';
        joined += values[i];
    }
    return joined;
}

}  // namespace

bool EngineWebRequestHttpMessageHandler::IsContentHeader(std::string_view name) {
    static constexpr std::array<std::string_view, 10> Names{
        "Content-Type",  "Content-Length",  "Content-Encoding", "Content-Language", "Content-Location",
        "Content-MD5",   "Content-Range",   "Content-Disposition", "Expires",       "Last-Modified"};
    for (const auto candidate : Names) {
        if (HttpHeaders::NameEquals(candidate, name)) return true;
    }
    return false;
}

platform::async::Task<HttpResponsePtr> EngineWebRequestHttpMessageHandler::SendAsync(HttpRequestMessage& request,
                                                                          platform::async::CancellationToken token) {
    token.ThrowIfCancellationRequested();
    platform::io::WebRequestSpec spec;
    spec.Url = request.Uri;
    spec.Method = request.Method;
    spec.TimeoutSeconds = timeoutSeconds_;
    if (request.Content) {
        spec.Upload = request.Content->Bytes;
        const std::string type = request.Content->ContentType();
        spec.UploadContentType = type.empty() ? std::string("application/octet-stream") : type;
    }
    for (const auto& entry : request.Headers.Entries()) spec.Headers.push_back({entry.Name, JoinValues(entry.Values)});
    if (request.Content) {
        for (const auto& entry : request.Content->Headers.Entries()) {
            if (HttpHeaders::NameEquals(entry.Name, "Content-Type")) continue;
            spec.Headers.push_back({entry.Name, JoinValues(entry.Values)});
        }
    }

    std::shared_ptr<platform::io::WebRequest> engineRequest = facility_.Send(std::move(spec));
    platform::async::CompletionSource<void> done;
    engineRequest->OnCompleted([done]() mutable { done.TrySetResult(); });
    platform::async::CancellationRegistration registration = token.Register([engineRequest] {
        if (!engineRequest->IsDone()) engineRequest->Abort();
    });
    platform::async::Task<void> completion = done.Task();
    co_await completion;
    registration.Dispose();

    if (token.IsCancellationRequested()) throw platform::async::OperationCanceledException(token);
    if (engineRequest->Result() == platform::io::WebRequestResult::ConnectionError) {
        throw HttpRequestError("Connection error: " + engineRequest->Error());
    }
    auto response = std::make_unique<HttpResponseMessage>();
    response->StatusCode = static_cast<int32_t>(engineRequest->ResponseCode());
    response->RequestMessage = &request;
    response->Content = std::make_unique<HttpContent>(engineRequest->Downloaded());
    for (const auto& header : engineRequest->ResponseHeaders()) {
        if (IsContentHeader(header.Name)) {
            response->Content->Headers.Add(header.Name, header.Value);
        } else {
            response->Headers.Add(header.Name, header.Value);
        }
    }
    co_return response;
}

}  // namespace cb::net
