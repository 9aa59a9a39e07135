#include "net/common/ApiResult.h"

#include <algorithm>

#include "net/common/ApiException.h"
#include "net/envelope/AsciiCase.h"
#include "net/logging/NetLogger.h"

namespace cb::net {


std::string ApiResult::ErrorMessage() const {
    if (!Exception) return IsSuccess() ? std::string() : "ApiResult failure (StatusCode=" + std::to_string(StatusCode) + ").";
    return FailureMessage(Exception);
}

void ApiResult::ThrowIfError() const {
    if (IsSuccess()) return;
    if (!Exception) {
        ApiException failure("ApiResult failure (StatusCode=" + std::to_string(StatusCode) + ").", StatusCode);
        failure.SetResponseStatus(ResponseStatus);
        failure.SetErrorInfo(ErrorInfo);
        throw failure;
    }
    try {
        std::rethrow_exception(Exception);
    } catch (ApiException& failure) {
        failure.EnsureEnvelope(ResponseStatus, ErrorInfo);
        throw;
    }
}

bool ApiResult::IsStandardEnvelopeKey(std::string_view name) {
    return EqualsIgnoreAsciiCase(name, "responseStatus") || EqualsIgnoreAsciiCase(name, "errorInfo");
}

}  // namespace cb::net
