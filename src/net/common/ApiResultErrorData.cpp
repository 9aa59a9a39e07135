/*
 * Finds the error record in two passes, first by type name and then by elimination; the returned
 * pointer points into root and lasts only as long as it.
 */
#include "net/common/ApiResultErrorData.h"

#include "net/envelope/AsciiCase.h"

namespace cb::net::detail {

const nlohmann::json* FindErrorDataCandidate(const nlohmann::json& root, std::string_view typeName) {
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (EqualsIgnoreAsciiCase(it.key(), typeName) && !it.value().is_null()) return &it.value();
    }
    const nlohmann::json* candidate = nullptr;
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (ApiResult::IsStandardEnvelopeKey(it.key()) || it.value().is_null()) continue;
        // A second candidate makes the choice ambiguous, so none wins.
        if (candidate) return nullptr;
        candidate = &it.value();
    }
    return candidate;
}

}  // namespace cb::net::detail
