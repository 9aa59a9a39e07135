#include "net/common/ApiResultErrorData.h"

namespace cb::net::detail {

const nlohmann::json* FindErrorDataCandidate(const nlohmann::json& root, std::string_view typeName) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    const auto same = [&](std::string_view a, std::string_view b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
    };
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (same(it.key(), typeName) && !it.value().is_null()) return &it.value();
    }
    const nlohmann::json* candidate = nullptr;
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (ApiResult::IsStandardEnvelopeKey(it.key()) || it.value().is_null()) continue;
        if (candidate) return nullptr;
        candidate = &it.value();
    }
    return candidate;
}

}  // namespace cb::net::detail
