#pragma once
// Whether a pooled object returns itself after a lifetime.

#include <cstdint>
#include <optional>
#include <string_view>

namespace cb::core {

enum class PoolObjectType : int32_t { None = 0, Time = 1 };

std::string_view PoolObjectTypeName(PoolObjectType type);
std::optional<PoolObjectType> PoolObjectTypeFromName(std::string_view name);

}  // namespace cb::core
