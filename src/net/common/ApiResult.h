#pragma once
// The outcome of one API call; the operations never throw. Success is a 2xx status without a
// failure; HTTP, business and transport failures and cancellations all come back inside.
// StatusCode is 0 when the call failed without an HTTP status (the transport, a cancellation).

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/envelope/ErrorInfo.h"
#include "net/envelope/ResponseStatus.h"

namespace cb::net {

class ApiResult {
public:
    int32_t StatusCode = 0;
    std::exception_ptr Exception;
    std::shared_ptr<const net::ResponseStatus> ResponseStatus;
    std::shared_ptr<const net::ErrorInfo> ErrorInfo;
    // The raw error envelope kept by the error mapping (failures only).
    std::optional<std::string> ErrorBody;

    virtual ~ApiResult() = default;

    bool IsSuccess() const noexcept { return StatusCode >= 200 && StatusCode <= 299 && !Exception; }
    // The failure's message; empty on success.
    std::string ErrorMessage() const;

    // Returns on success; otherwise throws the recorded failure (an ApiException first gets
    // this result's status and error info where it has none), or, without one, an ApiException
    // "ApiResult failure (StatusCode={0})." carrying the status.
    void ThrowIfError() const;

    static bool IsStandardEnvelopeKey(std::string_view name);
};

template <class T>
class ApiResultOf : public ApiResult {
public:
    std::optional<T> Response;
};

}  // namespace cb::net
