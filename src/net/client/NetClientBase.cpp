#include "net/client/NetClientBase.h"

#include "net/common/NetErrors.h"
#include "net/envelope/EnvelopeContext.h"
#include "net/http/HeaderNames.h"
#include "net/http/HttpExtensions.h"
#include "net/http/RequestIdFactory.h"
#include "platform/io/Base64.h"

namespace cb::net {

std::string NetClientBase::WithTrailingSlash(std::string baseUrl) {
    if (!baseUrl.empty() && baseUrl.back() != '/') baseUrl += '/';
    return baseUrl;
}

NetClientBase::NetClientBase(InternalClientConfig& configuration)
    : configuration_(configuration), baseUrl_(WithTrailingSlash(configuration.ClientConfig().BaseUrl)) {}

std::shared_ptr<HttpClient> NetClientBase::CreateHttpClient() {
    if (!configuration_.HttpClientProvider) throw ObjectDisposedError("HttpClientProvider");
    return configuration_.HttpClientProvider->Get();
}

void NetClientBase::ApplyRequestId(HttpRequestMessage& request, IMessageRequest* record) {
    std::string id = record ? record->RequestId() : std::string();
    if (id.empty()) {
        if (!configuration_.RequestIdFactory) {
            configuration_.RequestIdFactory =
                std::make_unique<RequestIdFactory>(configuration_.ClientConfig().Clock, nullptr, nullptr);
        }
        id = configuration_.RequestIdFactory->New();
        if (record) record->SetRequestId(id);
    }
    HttpExtensions::SetOrReplaceHeader(request, HeaderNames::RequestId, std::move(id));
}

void NetClientBase::BeginEnvelopeCapture() { EnvelopeContext::Begin(); }

EnvelopeCapture NetClientBase::ConsumeEnvelopeCapture() {
    EnvelopeCapture capture;
    const auto box = EnvelopeContext::End();
    if (!box) return capture;
    capture.Status = box->Status;
    capture.Error = box->Error;
    capture.StatusCode = box->StatusCode == 0 ? 200 : box->StatusCode;
    capture.ErrorBody = box->ErrorBody;
    return capture;
}

std::string NetClientBase::ConvertToString(std::span<const uint8_t> bytes) { return io::Base64::Encode(bytes); }

std::string NetClientBase::ConvertToString(const std::vector<std::string>& values) {
    std::string joined;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) joined += ',';
        joined += values[i];
    }
    return joined;
}

async::Task<ApiResultOf<RawResponse>> NetClientBase::SendForResultAsync(std::unique_ptr<HttpRequestMessage> request,
                                                                         int32_t expectedStatus,
                                                                         async::CancellationToken token) {
    ApiResultOf<RawResponse> result;
    BeginEnvelopeCapture();
    std::exception_ptr failure;
    try {
        std::shared_ptr<HttpClient> client = CreateHttpClient();
        async::Task<HttpResponsePtr> sending = client->SendAsync(*request, token);
        HttpResponsePtr response = co_await std::move(sending);
        if (response->StatusCode != expectedStatus) {
            throw ApiException("The HTTP status code of the response was not expected (" +
                                   std::to_string(response->StatusCode) + ").",
                               response->StatusCode);
        }
        RawResponse raw;
        raw.StatusCode = response->StatusCode;
        if (response->Content) {
            raw.Body.assign(response->Content->Text());
            raw.ContentType = response->Content->ContentType();
        }
        const EnvelopeCapture capture = ConsumeEnvelopeCapture();
        result.Response = std::move(raw);
        result.StatusCode = capture.StatusCode;
        result.ResponseStatus = capture.Status;
        result.ErrorInfo = capture.Error;
        co_return result;
    } catch (...) {
        failure = std::current_exception();
    }
    const EnvelopeCapture capture = ConsumeEnvelopeCapture();
    result.Exception = failure;
    result.ResponseStatus = capture.Status;
    result.ErrorInfo = capture.Error;
    result.ErrorBody = capture.ErrorBody;
    result.StatusCode = 0;
    try {
        std::rethrow_exception(failure);
    } catch (ApiException& error) {
        error.EnsureEnvelope(capture.Status, capture.Error);
        result.StatusCode = error.StatusCode();
    } catch (...) {
    }
    co_return result;
}

}  // namespace cb::net
