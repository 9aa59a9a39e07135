#pragma once
// The plain failures of the backend client library. They travel inside the library until an
// API operation turns them into a failed ApiResult; only start-up and shutdown raise them to
// their callers.

#include <stdexcept>
#include <string>

namespace cb::net {

// A call made in the wrong state ("NetClientManager is already started.").
class InvalidOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A missing or bad argument; ParamName names it.
class ArgumentError : public std::invalid_argument {
public:
    ArgumentError(const std::string& message, std::string paramName)
        : std::invalid_argument(message), paramName_(std::move(paramName)) {}
    const std::string& ParamName() const noexcept { return paramName_; }

private:
    std::string paramName_;
};

// A missing argument ("Value cannot be null. (Parameter 'config')").
class ArgumentNullError : public ArgumentError {
public:
    explicit ArgumentNullError(std::string paramName)
        : ArgumentError("Value cannot be null. (Parameter '" + paramName + "')", paramName) {}
};

// Use of something already disposed; the message names it.
class ObjectDisposedError : public InvalidOperationError {
public:
    explicit ObjectDisposedError(const std::string& objectName)
        : InvalidOperationError("Cannot access a disposed object. Object name: '" + objectName + "'.") {}
};

// A text that does not have the expected form (a session id, a header value).
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A JSON text that does not read as the record it should be: a member of the wrong type, an
// enumeration text outside the record's list, a required member missing under strict reading.
class JsonReadError : public FormatError {
public:
    using FormatError::FormatError;
};

// A cipher, hash or MAC failure, or a ciphertext that does not decrypt.
class CryptographicError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The transport could not complete the exchange ("Connection error: ...").
class HttpRequestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace cb::net
