#pragma once
// Internal to tables/store: typed reads of record fields from documents. A field that is
// absent, of another type or out of the 32-bit range reads as the type's default.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/io/Document.h"

namespace cb::tables::detail {

inline int32_t ReadInt32(const platform::io::Document& d, std::string_view field) {
    const auto value = d.GetInt(field);
    if (!value || *value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max()) {
        return 0;
    }
    return static_cast<int32_t>(*value);
}

template <typename E>
E ReadEnum(const platform::io::Document& d, std::string_view field) {
    return static_cast<E>(ReadInt32(d, field));
}

inline std::string ReadText(const platform::io::Document& d, std::string_view field) {
    return d.GetString(field).value_or(std::string());
}

inline std::vector<uint8_t> ReadBytes(const platform::io::Document& d, std::string_view field) {
    return d.GetBytes(field).value_or(std::vector<uint8_t>());
}

template <typename E>
platform::io::Value EnumValue(E value) {
    return platform::io::Value{static_cast<int64_t>(value)};
}

}  // namespace cb::tables::detail
