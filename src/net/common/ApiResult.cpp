#include "net/common/ApiResult.h"

#include <algorithm>

#include "net/common/ApiException.h"

namespace cb::net {

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::string ApiResult::ErrorMessage() const {
    if (!Exception) return IsSuccess() ? std::string() : "ApiResult failure (StatusCode=" + std::to_string(StatusCode) + ").";
    try {
        std::rethrow_exception(Exception);
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "unknown failure";
    }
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
    return EqualsIgnoreCase(name, "responseStatus") || EqualsIgnoreCase(name, "errorInfo");
}

}  // namespace cb::net
