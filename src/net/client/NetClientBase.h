#pragma once
// The base of every API client: the base address, the shared HTTP client, the "request-id" of
// a request record, the capture of the answer's envelope, reading a JSON answer into a record
// and the text of values in a URL. SendForResultAsync runs one exchange the way every API
// operation does and never throws: every failure comes back inside the ApiResult.

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/client/RequestBase.h"
#include "net/common/ApiException.h"
#include "net/common/ApiResult.h"
#include "net/common/InternalClientConfig.h"
#include "net/common/NetErrors.h"
#include "net/envelope/EnvelopeBox.h"
#include "net/http/HttpClient.h"
#include "net/http/HttpMessages.h"

namespace cb::net {

struct EnvelopeCapture {
    std::shared_ptr<const ResponseStatus> Status;
    std::shared_ptr<const ErrorInfo> Error;
    int32_t StatusCode = 200;  // 0 in the box is reported as 200
    std::optional<std::string> ErrorBody;
};

class NetClientBase {
public:
    explicit NetClientBase(InternalClientConfig& configuration);
    virtual ~NetClientBase() = default;

    // The start-up base address with one "/" at the end (an empty one stays empty).
    const std::string& BaseUrl() const noexcept { return baseUrl_; }
    static std::string WithTrailingSlash(std::string baseUrl);

    std::shared_ptr<HttpClient> CreateHttpClient();

    // The record's id, or a fresh one (written back into the record) when it has none; set as
    // "request-id".
    void ApplyRequestId(HttpRequestMessage& request, IMessageRequest* record);

    static void BeginEnvelopeCapture();
    static EnvelopeCapture ConsumeEnvelopeCapture();

    // The answer's body as T (none for an empty body or the literal null). A body that is not
    // JSON of T fails with ApiException "Could not deserialize the response body stream as
    // <typeName>." carrying the HTTP status and the JSON error as inner failure.
    template <class T>
    static std::optional<T> ReadObjectResponse(const HttpResponseMessage& response, std::string_view typeName);

    static std::string ConvertToString(bool value) { return value ? "true" : "false"; }
    static std::string ConvertToString(std::span<const uint8_t> bytes);
    static std::string ConvertToString(const std::vector<std::string>& values);
    static std::string ConvertToString(int64_t value) { return std::to_string(value); }
    static std::string ConvertToString(const std::optional<std::string>& value) { return value.value_or(std::string()); }

    // Sends through the shared client inside an envelope capture and reads the answer's body
    // (the unwrapped "data") as T. Success: the record and the captured status (200 when none),
    // status and error info. An ApiException: its status and the captured envelope; any other
    // failure (the transport, a cancellation, an unreadable envelope, a start-up error of the
    // client): status 0 and the captured envelope. A status other than expectedStatus fails
    // with ApiException "The HTTP status code of the response was not expected (<n>).", an
    // empty or null body with "Response was null which was not expected.".
    template <class T>
    platform::async::Task<ApiResultOf<T>> SendForResultAsync(std::unique_ptr<HttpRequestMessage> request, int32_t expectedStatus,
                                                   std::string typeName, platform::async::CancellationToken token);

    // The public side of an operation: opens the envelope capture, runs the core exchange
    // (core() gives its task) and turns its outcome into a result that never throws. Success:
    // the value, the captured status (200 when none), status and error info. An ApiException:
    // its status and the captured envelope; any other failure: status 0.
    template <class T, class Core>
    static platform::async::Task<ApiResultOf<T>> RunForResultAsync(Core core);
    template <class Core>
    static platform::async::Task<ApiResult> RunWithoutDataAsync(Core core);

    // "The HTTP status code of the response was not expected (<n>)." with the status.
    static ApiException UnexpectedStatus(int32_t statusCode);
    // "Response was null which was not expected." with the status.
    static ApiException ResponseWasNull(int32_t statusCode);

protected:
    InternalClientConfig& configuration_;

private:
    template <class T>
    platform::async::Task<T> SendCoreAsync(std::unique_ptr<HttpRequestMessage> request, int32_t expectedStatus,
                                 std::string typeName, platform::async::CancellationToken token);

    std::string baseUrl_;
};

namespace detail {
// The failure part of a result: the failure, the captured envelope, and the status of an
// ApiException (0 for every other failure).
void FillFailure(ApiResult& result, std::exception_ptr failure, const EnvelopeCapture& capture);
// The success part: the captured status code, status and error info.
void FillSuccess(ApiResult& result, const EnvelopeCapture& capture);
}  // namespace detail

template <class T, class Core>
platform::async::Task<ApiResultOf<T>> NetClientBase::RunForResultAsync(Core core) {
    ApiResultOf<T> result;
    BeginEnvelopeCapture();
    std::exception_ptr failure;
    try {
        T value = co_await core();
        const EnvelopeCapture capture = ConsumeEnvelopeCapture();
        result.Value = std::move(value);
        detail::FillSuccess(result, capture);
        co_return result;
    } catch (...) {
        failure = std::current_exception();
    }
    detail::FillFailure(result, failure, ConsumeEnvelopeCapture());
    co_return result;
}

template <class Core>
platform::async::Task<ApiResult> NetClientBase::RunWithoutDataAsync(Core core) {
    ApiResult result;
    BeginEnvelopeCapture();
    std::exception_ptr failure;
    try {
        co_await core();
        detail::FillSuccess(result, ConsumeEnvelopeCapture());
        co_return result;
    } catch (...) {
        failure = std::current_exception();
    }
    detail::FillFailure(result, failure, ConsumeEnvelopeCapture());
    co_return result;
}

template <class T>
platform::async::Task<T> NetClientBase::SendCoreAsync(std::unique_ptr<HttpRequestMessage> request, int32_t expectedStatus,
                                            std::string typeName, platform::async::CancellationToken token) {
    std::shared_ptr<HttpClient> client = CreateHttpClient();
    HttpResponsePtr response = co_await client->SendAsync(*request, std::move(token));
    if (response->StatusCode != expectedStatus) throw UnexpectedStatus(response->StatusCode);
    std::optional<T> record = ReadObjectResponse<T>(*response, typeName);
    if (!record) throw ResponseWasNull(response->StatusCode);
    co_return std::move(*record);
}

template <class T>
platform::async::Task<ApiResultOf<T>> NetClientBase::SendForResultAsync(std::unique_ptr<HttpRequestMessage> request,
                                                              int32_t expectedStatus, std::string typeName,
                                                              platform::async::CancellationToken token) {
    return RunForResultAsync<T>(
        [this, request = std::move(request), expectedStatus, typeName = std::move(typeName), token]() mutable {
            return SendCoreAsync<T>(std::move(request), expectedStatus, std::move(typeName), std::move(token));
        });
}

template <class T>
std::optional<T> NetClientBase::ReadObjectResponse(const HttpResponseMessage& response, std::string_view typeName) {
    if (!response.Content || response.Content->Bytes.empty()) return std::nullopt;
    std::span<const uint8_t> bytes = response.Content->Bytes;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) bytes = bytes.subspan(3);
    try {
        const nlohmann::ordered_json root = nlohmann::ordered_json::parse(bytes.begin(), bytes.end());
        if (root.is_null()) return std::nullopt;
        return root.template get<T>();
    } catch (const nlohmann::json::exception&) {
        throw ApiException("Could not deserialize the response body stream as " + std::string(typeName) + ".",
                           response.StatusCode, std::current_exception());
    } catch (const JsonReadError&) {
        throw ApiException("Could not deserialize the response body stream as " + std::string(typeName) + ".",
                           response.StatusCode, std::current_exception());
    } catch (const EnvelopeFormatError&) {
        throw ApiException("Could not deserialize the response body stream as " + std::string(typeName) + ".",
                           response.StatusCode, std::current_exception());
    }
}

}  // namespace cb::net
