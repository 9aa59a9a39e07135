#pragma once
// The details of a failed backend call: the path the backend saw, the symbolic error type
// (upper snake case, such as "SESSION_INVALID"), a numeric code and the backend's exception text.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "net/envelope/ResponseStatus.h"

namespace cb::net {

struct ErrorInfo {
    std::string Path;
    std::string ErrorType;
    std::optional<int64_t> NumericCode;
    std::string Exception;

    // Unknown members are ignored and nulls skipped; a member of the wrong type throws
    // EnvelopeFormatError.
    static ErrorInfo FromJson(const nlohmann::ordered_json& object);
    // Empty members are left out (an empty record writes as {}).
    nlohmann::ordered_json ToJson() const;

    bool operator==(const ErrorInfo&) const = default;
};

}  // namespace cb::net
