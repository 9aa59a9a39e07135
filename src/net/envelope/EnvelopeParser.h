#pragma once
// The stateless reader of the backend's JSON envelope {"responseStatus", "data", "errorInfo"}
// (member names matched exactly).

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <vector>

#include "net/envelope/ErrorInfo.h"
#include "net/envelope/ResponseStatus.h"

namespace cb::net {

class EnvelopeParser {
public:
    static constexpr const char* ResponseStatusKey = "responseStatus";
    static constexpr const char* DataKey = "data";
    static constexpr const char* ErrorInfoKey = "errorInfo";
    // Deeper nesting is not an envelope: it would only cost stack to read and write.
    static constexpr int MaxDepth = 256;

    // True with the root object when the body (a leading byte-order mark skipped) is exactly
    // one JSON object, nothing after it but white space, that has at least one of the three
    // members (any value, null included). Malformed JSON gives false.
    static bool TryParse(std::span<const uint8_t> body, nlohmann::ordered_json& root);

    // The member as a record; none when the root is not an object, the member is missing or not
    // an object. A member of the wrong type inside throws EnvelopeFormatError.
    static std::shared_ptr<const ResponseStatus> ExtractResponseStatus(const nlohmann::ordered_json& root);
    static std::shared_ptr<const ErrorInfo> ExtractErrorInfo(const nlohmann::ordered_json& root);

    static bool IsSuccessCode(std::optional<int32_t> code) { return code && *code >= 200 && *code <= 299; }

    // "data" as compact UTF-8 JSON; the two bytes {} when the root has no "data" or it is null.
    static std::vector<uint8_t> ExtractDataBytes(const nlohmann::ordered_json& root, int32_t capacityHint);

    // Whether the root has a member, other than "responseStatus" and "errorInfo" (any letter
    // case), whose value is not null.
    static bool HasExtraErrorData(const nlohmann::ordered_json& root);
};

}  // namespace cb::net
