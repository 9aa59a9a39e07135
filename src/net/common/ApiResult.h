#pragma once
// The outcome of one API call; the operations never throw. It is the project's one result shape
// (cb::Result) with the server's answer as its detail: the HTTP status, the recorded failure and
// the envelope's status, error info and raw error body, all kept on success as well (the clock
// is synchronised from a successful answer's status). Success is a 2xx status without a
// failure; HTTP, business and transport failures and cancellations all come back inside, with a
// Kind (Server, Conflict, Unavailable, Network, Cancelled, InvalidInput) and the failure's
// message as Error. StatusCode is 0 when the call failed without an HTTP status (the transport,
// a cancellation). ApiResultOf<T> holds the answer's record in Value, absent unless it succeeded.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/envelope/ErrorInfo.h"
#include "net/envelope/ResponseStatus.h"
#include "platform/base/Result.h"

namespace cb::net {

// What the server's answer (or its absence) left on a result.
struct ApiReply {
    int32_t StatusCode = 0;
    std::exception_ptr Exception;
    std::shared_ptr<const net::ResponseStatus> ResponseStatus;
    std::shared_ptr<const net::ErrorInfo> ErrorInfo;
    // The raw error envelope kept by the error mapping (failures only).
    std::optional<std::string> ErrorBody;

    bool IsSuccess() const noexcept { return StatusCode >= 200 && StatusCode <= 299 && !Exception; }
    // The failure's message; empty on success.
    std::string ErrorMessage() const;

    // Returns on success; otherwise throws the recorded failure (an ApiException first gets
    // this result's status and error info where it has none), or, without one, an ApiException
    // "ApiResult failure (StatusCode={0})." carrying the status.
    void ThrowIfError() const;

    static bool IsStandardEnvelopeKey(std::string_view name);
};

using ApiResult = cb::Result<void, ApiReply>;
template <class T>
using ApiResultOf = cb::Result<std::optional<T>, ApiReply>;

// The kind of failure an answer is: None for a success; Cancelled for a cancellation; Conflict
// for 409, Unavailable for 503, Server for any other status the server gave (a failed business
// code on a 2xx answer included); InvalidInput for an argument refused before sending,
// Unavailable for a call the client refused in its state (not started, no session, disposed);
// Network for every other failure without a status (the transport, an unreadable answer).
cb::ErrorKind ErrorKindOf(const ApiReply& reply);

// Sets the result's Kind and Error from its answer: what every maker of an ApiResult calls once
// the answer's members are filled, so that Kind and Error say what StatusCode and Exception say.
void Settle(ApiResult& result);

}  // namespace cb::net
