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

std::string NetClientBase::ConvertToString(std::span<const uint8_t> bytes) { return platform::io::Base64::Encode(bytes); }

std::string NetClientBase::ConvertToString(const std::vector<std::string>& values) {
    std::string joined;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) joined += ',';
        joined += values[i];
    }
    return joined;
}

ApiException NetClientBase::UnexpectedStatus(int32_t statusCode) {
    return ApiException("The HTTP status code of the response was not expected (" + std::to_string(statusCode) + ").",
                        statusCode);
}

ApiException NetClientBase::ResponseWasNull(int32_t statusCode) {
    return ApiException("Response was null which was not expected.", statusCode);
}

namespace detail {

void FillSuccess(ApiResult& result, const EnvelopeCapture& capture) {
    result.StatusCode = capture.StatusCode;
    result.ResponseStatus = capture.Status;
    result.ErrorInfo = capture.Error;
    Settle(result);
}

void FillFailure(ApiResult& result, std::exception_ptr failure, const EnvelopeCapture& capture) {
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
    Settle(result);
}

}  // namespace detail

}  // namespace cb::net
