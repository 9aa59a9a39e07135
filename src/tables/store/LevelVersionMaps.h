#pragma once
// Versions of level data entries: by (Group, LevelId) and, within one group, by level id.
// Keys compare exactly (byte-wise); iteration is in key order.

#include <compare>
#include <cstdint>
#include <map>
#include <string>

namespace cb::tables {

struct LevelKey {
    std::string Group;
    std::string LevelId;
    auto operator<=>(const LevelKey&) const = default;
};

using LevelVersionMap = std::map<LevelKey, int32_t>;
using LevelIdVersionMap = std::map<std::string, int32_t>;

}  // namespace cb::tables
