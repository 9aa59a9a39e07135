#pragma once
// The error a failed service response carries: a code in upper snake case, which screens map to
// their own text, and a developer message written to the log or shown unchanged.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace cb::services {

struct ServiceError {
    std::string Code;
    std::string Message;

    static constexpr std::string_view INSUFFICIENT_CURRENCY = "INSUFFICIENT_CURRENCY";
    static constexpr std::string_view LIMIT_EXCEEDED = "LIMIT_EXCEEDED";
    static constexpr std::string_view ALREADY_CLAIMED = "ALREADY_CLAIMED";
    static constexpr std::string_view REQUIREMENT_NOT_MET = "REQUIREMENT_NOT_MET";
    static constexpr std::string_view INVALID_MATERIAL = "INVALID_MATERIAL";
    static constexpr std::string_view NOT_OWNED = "NOT_OWNED";
    static constexpr std::string_view ALREADY_OWNED = "ALREADY_OWNED";
    static constexpr std::string_view ALREADY_EQUIPPED = "ALREADY_EQUIPPED";
    static constexpr std::string_view NOT_FOUND = "NOT_FOUND";
    static constexpr std::string_view INVALID_REQUEST = "INVALID_REQUEST";
    static constexpr std::string_view MAX_LEVEL = "MAX_LEVEL";
    static constexpr std::string_view NEEDS_PROMOTION = "NEEDS_PROMOTION";
    static constexpr std::string_view GRANT_FAILED = "GRANT_FAILED";
    static constexpr std::string_view INVALID_SESSION = "INVALID_SESSION";

    bool operator==(const ServiceError&) const = default;
};

// The two fields every response begins with. A failed response has Error set and every other
// field at its zero value; a successful one has no Error.
struct ServiceResponse {
    bool Success = false;
    std::optional<ServiceError> Error;

    // Marks the response failed with the code and message.
    void Fail(std::string_view code, std::string message) {
        Success = false;
        Error = ServiceError{std::string(code), std::move(message)};
    }
    void Succeed() {
        Success = true;
        Error.reset();
    }
};

// A failed response of the given type: every other field at its zero value.
template <class Response>
Response Failed(std::string_view code, std::string message) {
    Response response;
    response.Fail(code, std::move(message));
    return response;
}

}  // namespace cb::services
