#pragma once
// Reading a typed record out of a failed result's error envelope. T names itself
// (static constexpr std::string_view TypeName, the record's simple name) and is read with
// nlohmann's from_json.

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string_view>

#include "net/common/ApiResult.h"

namespace cb::net {

namespace detail {
// The member that holds the record: the one named like the type (any letter case, not null);
// otherwise the only member that is neither a standard envelope key nor null. None when the
// body is missing, not a JSON object or two members qualify.
const nlohmann::json* FindErrorDataCandidate(const nlohmann::json& root, std::string_view typeName);
}  // namespace detail

// Whether a T was read out of the result's ErrorBody; data is reset to T's default first.
template <class T>
bool TryGetErrorData(const ApiResult& result, T& data) {
    data = T{};
    if (!result.ErrorBody || result.ErrorBody->empty()) return false;
    const nlohmann::json root = nlohmann::json::parse(*result.ErrorBody, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return false;
    const nlohmann::json* candidate = detail::FindErrorDataCandidate(root, T::TypeName);
    if (!candidate || candidate->is_null()) return false;
    try {
        data = candidate->template get<T>();
    } catch (const nlohmann::json::exception&) {
        data = T{};
        return false;
    }
    return true;
}

}  // namespace cb::net
