#pragma once
// The grade of an item (currencies, equipment, obtainable items, pity targets). Stored as a
// 32-bit integer in records and rows, written by member name in token cells.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

namespace cb::text {

enum class Grade : int32_t { C = 0, B = 1, A = 2, S = 3, SS = 4, SSS = 5 };

// The member name; the empty string for a value outside the enumeration.
std::string_view ToString(Grade grade);
// The member of that name; ignoreCase compares ASCII letters without case ("ss" is SS).
std::optional<Grade> GradeFromName(std::string_view name, bool ignoreCase = false);

inline std::ostream& operator<<(std::ostream& out, Grade grade) { return out << ToString(grade); }

}  // namespace cb::text
