#pragma once
// The base of every generated API client: the shape every operation shares. The core exchange
// (ExchangeAsync) builds one request (request id, content, method, Accept, URL), sends it through
// the shared HTTP client and dispatches on the status: the success status reads the success
// record, a documented error status reads its error body and fails with the documented text, any
// other status fails as unexpected. The public operation wraps it with RunForResultAsync /
// RunWithoutDataAsync (NetClientBase) and never throws.
//
// The query and path helpers build the URL the same way for every operation: a query record's
// members by the query expander, then its AdditionalProperties, the last character cut.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/api/core/OperationShape.h"
#include "net/api/records/RecordJson.h"
#include "net/client/NetClientBase.h"
#include "net/client/QueryParameterExpander.h"

namespace cb::net::api {

// What a request carries: nothing (GET, DELETE without a record), a record's JSON text
// ("application/json"), or the empty text of a POST without a record
// ("application/json; charset=utf-8").
struct RequestBody {
    enum class Kind { None, Json, EmptyText };
    Kind Type = Kind::None;
    std::string Text;

    static RequestBody None() { return {}; }
    static RequestBody EmptyText() { return {Kind::EmptyText, {}}; }
    template <ApiRecord T>
    static RequestBody Of(const T& record) {
        return {Kind::Json, ToJsonText(record)};
    }
};

class ApiClientBase : public NetClientBase {
public:
    using NetClientBase::NetClientBase;

    // The base address followed by the operation's path.
    std::string OperationUrl(const OperationShape& shape) const;

    // "?", the record's members as query pairs (enumerations by member name, nulls left out,
    // never the request id), its extension members, then the last character cut (the trailing
    // "&", or the "?" when nothing followed it).
    template <ApiRecord T>
    static void AppendQueryRecord(std::string& url, const T& record) {
        url += '?';
        const Json members = WriteRecordMembers(record);
        QueryParameterExpander::AppendObjectAsQuery(url, &members);
        AppendExtensionQuery(url, record.AdditionalProperties);
        url.pop_back();
    }
    // "?", name=value& per value (none: nothing), the last character cut.
    static void AppendRepeatedQuery(std::string& url, std::string_view name, const std::vector<std::string>* values);
    // The value escaped as URI data after the path.
    static void AppendPathValue(std::string& url, std::string_view value);

    // The failure of a documented or undocumented error status (never returns).
    [[noreturn]] static void ThrowForStatus(const OperationShape& shape, const HttpResponseMessage& response);

protected:
    // The core exchange of an operation with a success record T.
    template <class T>
    platform::async::Task<T> ExchangeAsync(const OperationShape& shape, std::string url, RequestBody body,
                                 IMessageRequest* record, platform::async::CancellationToken token) {
        Exchange exchange =
            co_await SendOperationAsync(shape, std::move(url), std::move(body), record, std::move(token));
        const HttpResponseMessage& response = *exchange.Response;
        if (response.StatusCode != shape.SuccessStatus) ThrowForStatus(shape, response);
        std::optional<T> value = ReadObjectResponse<T>(response, shape.DataName);
        if (!value) throw ResponseWasNull(response.StatusCode);
        co_return std::move(*value);
    }
    // The core exchange of an operation without a success record: the success body is not read.
    platform::async::Task<void> ExchangeWithoutDataAsync(const OperationShape& shape, std::string url, RequestBody body,
                                               IMessageRequest* record, platform::async::CancellationToken token);

    // The operations' three kinds of argument, each checked first (an absent one fails naming
    // "body", "request" or the path value's name) and stamped with the request id it carries:
    // a body record sent as JSON, a query record, a path value after the operation's path.
    template <class T, ApiRecord B>
    platform::async::Task<T> BodyExchangeAsync(const OperationShape& shape, B* body, platform::async::CancellationToken token) {
        if (!body) throw ArgumentNullError("body");
        co_return co_await ExchangeAsync<T>(shape, OperationUrl(shape), RequestBody::Of(*body), body, std::move(token));
    }
    template <ApiRecord B>
    platform::async::Task<void> BodyExchangeWithoutDataAsync(const OperationShape& shape, B* body,
                                                   platform::async::CancellationToken token) {
        if (!body) throw ArgumentNullError("body");
        co_await ExchangeWithoutDataAsync(shape, OperationUrl(shape), RequestBody::Of(*body), body, std::move(token));
    }
    template <class T, ApiRecord Q>
    platform::async::Task<T> QueryExchangeAsync(const OperationShape& shape, Q* request, platform::async::CancellationToken token) {
        if (!request) throw ArgumentNullError("request");
        std::string url = OperationUrl(shape);
        AppendQueryRecord(url, *request);
        co_return co_await ExchangeAsync<T>(shape, std::move(url), RequestBody::None(), request, std::move(token));
    }
    template <class T>
    platform::async::Task<T> PathExchangeAsync(const OperationShape& shape, std::string name, std::optional<std::string> value,
                                     platform::async::CancellationToken token) {
        if (!value) throw ArgumentNullError(std::move(name));
        std::string url = OperationUrl(shape);
        AppendPathValue(url, *value);
        co_return co_await ExchangeAsync<T>(shape, std::move(url), RequestBody::None(), nullptr, std::move(token));
    }
    // An operation without an argument: a POST sends the empty text, other methods nothing.
    template <class T>
    platform::async::Task<T> PlainExchangeAsync(const OperationShape& shape, platform::async::CancellationToken token) {
        return ExchangeAsync<T>(shape, OperationUrl(shape), PlainBody(shape), nullptr, std::move(token));
    }
    platform::async::Task<void> PlainExchangeWithoutDataAsync(const OperationShape& shape, platform::async::CancellationToken token) {
        return ExchangeWithoutDataAsync(shape, OperationUrl(shape), PlainBody(shape), nullptr, std::move(token));
    }

private:
    static RequestBody PlainBody(const OperationShape& shape) {
        return shape.Method == "POST" ? RequestBody::EmptyText() : RequestBody::None();
    }

    struct Exchange {
        std::unique_ptr<HttpRequestMessage> Request;
        HttpResponsePtr Response;
    };
    platform::async::Task<Exchange> SendOperationAsync(const OperationShape& shape, std::string url, RequestBody body,
                                             IMessageRequest* record, platform::async::CancellationToken token);

    template <ApiRecord T>
    static Json WriteRecordMembers(const T& record) {
        Json members;
        RecordWriter writer(members, WriteMode::Query);
        T::Members(writer, record);
        return members;
    }
    static void AppendExtensionQuery(std::string& url, const JsonExtensionData& extension);
};

}  // namespace cb::net::api
