#include "net/api/core/ApiClientBase.h"

#include "net/api/records/ErrorRecords.h"

namespace cb::net::api {

std::string ApiClientBase::OperationUrl(const OperationShape& shape) const {
    return BaseUrl() + std::string(shape.Path);
}

void ApiClientBase::AppendRepeatedQuery(std::string& url, std::string_view name,
                                        const std::vector<std::string>* values) {
    url += '?';
    if (values) {
        for (const std::string& value : *values) {
            url += QueryParameterExpander::EscapeDataString(name);
            url += '=';
            url += QueryParameterExpander::EscapeDataString(value);
            url += '&';
        }
    }
    url.pop_back();
}

void ApiClientBase::AppendPathValue(std::string& url, std::string_view value) {
    url += QueryParameterExpander::EscapeDataString(value);
}

void ApiClientBase::AppendExtensionQuery(std::string& url, const JsonExtensionData& extension) {
    if (extension.empty()) return;
    // The same text of a value as the declared members get (a string's own text, a number's
    // digits, true/false, other JSON compactly).
    Json pairs = Json::object();
    for (const auto& [name, value] : extension.Members.Entries) pairs[name] = detail::WriteFree(value);
    QueryParameterExpander::AppendObjectAsQuery(url, &pairs);
}

void ApiClientBase::ThrowForStatus(const OperationShape& shape, const HttpResponseMessage& response) {
    const int32_t status = response.StatusCode;
    const DocumentedStatus* documented = shape.Find(status);
    if (!documented) throw UnexpectedStatus(status);
    if (documented->Body == ErrorBodyKind::UserInactiveResponse) {
        if (!ReadObjectResponse<UserInactiveResponse>(response, UserInactiveResponse::RecordName)) {
            throw ResponseWasNull(status);
        }
        throw ApiException(std::string(documented->Text), status);
    }
    std::optional<ErrorResponseBody> body =
        ReadObjectResponse<ErrorResponseBody>(response, ErrorResponseBody::RecordName);
    if (!body) throw ResponseWasNull(status);
    ApiException failure(std::string(documented->Text), status);
    if (body->ResponseStatus) failure.SetResponseStatus(std::make_shared<const ResponseStatus>(*body->ResponseStatus));
    if (body->ErrorInfo) failure.SetErrorInfo(std::make_shared<const ErrorInfo>(*body->ErrorInfo));
    throw failure;
}

platform::async::Task<ApiClientBase::Exchange> ApiClientBase::SendOperationAsync(const OperationShape& shape, std::string url,
                                                                       RequestBody body, IMessageRequest* record,
                                                                       platform::async::CancellationToken token) {
    std::shared_ptr<HttpClient> client = CreateHttpClient();
    Exchange exchange;
    exchange.Request = std::make_unique<HttpRequestMessage>(std::string(shape.Method), std::move(url));
    HttpRequestMessage& request = *exchange.Request;
    ApplyRequestId(request, record);
    switch (body.Type) {
        case RequestBody::Kind::Json:
            request.Content = std::make_unique<HttpContent>(std::vector<uint8_t>(body.Text.begin(), body.Text.end()),
                                                            "application/json");
            break;
        case RequestBody::Kind::EmptyText:
            request.Content = std::make_unique<HttpContent>(std::vector<uint8_t>{}, "application/json; charset=utf-8");
            break;
        case RequestBody::Kind::None:
            break;
    }
    if (shape.ReadsData()) request.Headers.Add("Accept", "application/json");
    exchange.Response = co_await client->SendAsync(request, std::move(token));
    co_return exchange;
}

platform::async::Task<void> ApiClientBase::ExchangeWithoutDataAsync(const OperationShape& shape, std::string url,
                                                          RequestBody body, IMessageRequest* record,
                                                          platform::async::CancellationToken token) {
    Exchange exchange = co_await SendOperationAsync(shape, std::move(url), std::move(body), record, std::move(token));
    if (exchange.Response->StatusCode != shape.SuccessStatus) ThrowForStatus(shape, *exchange.Response);
}

}  // namespace cb::net::api
