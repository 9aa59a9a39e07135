#pragma once
// The failures of an API call that carry an HTTP status: ApiStatusException adds the status,
// ApiException the envelope's status and error info, ResponseIntegrityException marks an answer
// whose signature or encryption does not hold.

#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "net/envelope/ErrorInfo.h"
#include "net/envelope/ResponseStatus.h"

namespace cb::net {

class ApiStatusException : public std::runtime_error {
public:
    ApiStatusException(const std::string& message, int32_t statusCode, std::exception_ptr inner = nullptr)
        : std::runtime_error(message), statusCode_(statusCode), inner_(std::move(inner)) {}
    int32_t StatusCode() const noexcept { return statusCode_; }
    const std::exception_ptr& InnerException() const noexcept { return inner_; }

private:
    int32_t statusCode_;
    std::exception_ptr inner_;
};

class ApiException : public ApiStatusException {
public:
    using ApiStatusException::ApiStatusException;

    const std::shared_ptr<const net::ResponseStatus>& ResponseStatus() const noexcept { return status_; }
    const std::shared_ptr<const net::ErrorInfo>& ErrorInfo() const noexcept { return error_; }
    void SetResponseStatus(std::shared_ptr<const net::ResponseStatus> status) { status_ = std::move(status); }
    void SetErrorInfo(std::shared_ptr<const net::ErrorInfo> error) { error_ = std::move(error); }

    // Fills each part only when one is given and none is set yet.
    void EnsureEnvelope(std::shared_ptr<const net::ResponseStatus> status, std::shared_ptr<const net::ErrorInfo> error) {
        if (status && !status_) status_ = std::move(status);
        if (error && !error_) error_ = std::move(error);
    }

private:
    std::shared_ptr<const net::ResponseStatus> status_;
    std::shared_ptr<const net::ErrorInfo> error_;
};

class ResponseIntegrityException : public ApiException {
public:
    using ApiException::ApiException;
};

}  // namespace cb::net
