#pragma once
// Identifies the table schema this client was built from (schema/Sheets.def); both values are
// named in the table manager's error lines.

#include <cstdint>
#include <string_view>

namespace cb::tables {

struct SpecGenerationInfo {
    static constexpr int32_t SpecVersion = 448;
    static constexpr std::string_view ClusterId = "242";
};

}  // namespace cb::tables
