#pragma once
// The business status of a backend answer: "code" (200 to 299 is success), "message" and the
// server time "timestamp" in Unix seconds.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace cb::net {

// A member of an envelope record holds a value of the wrong type (a text "code", a null
// "timestamp"): the answer cannot be read.
class EnvelopeFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ResponseStatus {
    std::optional<int32_t> Code;
    std::string Message;
    int64_t Timestamp = 0;

    // Reads a JSON object: unknown members are ignored, a missing member keeps its default and
    // a null "code" or "message" is skipped; a null "timestamp" or a member of the wrong type
    // throws EnvelopeFormatError.
    static ResponseStatus FromJson(const nlohmann::ordered_json& object);
    nlohmann::ordered_json ToJson() const;

    bool operator==(const ResponseStatus&) const = default;
};

}  // namespace cb::net
