/*
 * Reads a reply's status and recorded exception together and derives its message, the exception to
 * throw, or the error kind. Settle runs last, once the reply's members are filled, because it
 * copies the kind and message into the result. Changing the reply afterwards leaves both stale
 * until Settle runs again.
 */
#include "net/common/ApiResult.h"

#include <algorithm>

#include "net/common/ApiException.h"
#include "net/common/NetErrors.h"
#include "net/envelope/AsciiCase.h"
#include "net/logging/NetLogger.h"
#include "platform/async/OperationCanceledException.h"

namespace cb::net {


std::string ApiReply::ErrorMessage() const {
    if (!Exception) return IsSuccess() ? std::string() : "ApiResult failure (StatusCode=" + std::to_string(StatusCode) + ").";
    return FailureMessage(Exception);
}

void ApiReply::ThrowIfError() const {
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
        // Caught by reference and rethrown with a bare throw, so a derived type such as
        // ResponseIntegrityException survives. Other exception types pass through untouched.
        failure.EnsureEnvelope(ResponseStatus, ErrorInfo);
        throw;
    }
}

bool ApiReply::IsStandardEnvelopeKey(std::string_view name) {
    return EqualsIgnoreAsciiCase(name, "responseStatus") || EqualsIgnoreAsciiCase(name, "errorInfo");
}

cb::ErrorKind ErrorKindOf(const ApiReply& reply) {
    if (reply.IsSuccess()) return cb::ErrorKind::None;
    // Tested before the status, so a cancelled call that had already recorded 503 still counts as
    // Cancelled.
    if (platform::async::IsCancellation(reply.Exception)) return cb::ErrorKind::Cancelled;
    if (reply.StatusCode == 409) return cb::ErrorKind::Conflict;
    if (reply.StatusCode == 503) return cb::ErrorKind::Unavailable;
    // A 200 reply that carries an exception also ends here.
    if (reply.StatusCode != 0) return cb::ErrorKind::Server;
    if (reply.Exception) {
        try {
            std::rethrow_exception(reply.Exception);
        } catch (const ArgumentError&) {
            return cb::ErrorKind::InvalidInput;
        } catch (const InvalidOperationError&) {
            // ObjectDisposedError derives from InvalidOperationError and is caught here too.
            return cb::ErrorKind::Unavailable;
        } catch (...) {
        }
    }
    return cb::ErrorKind::Network;
}

void Settle(ApiResult& result) {
    const cb::ErrorKind kind = ErrorKindOf(result);
    if (kind == cb::ErrorKind::None) {
        result.Kind = kind;
        result.Error.clear();
        return;
    }
    result.Fail(kind, result.ErrorMessage());
}

}  // namespace cb::net
