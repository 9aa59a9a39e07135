#pragma once
// The grade of an item (currencies, equipment, obtainable items, pity targets): the game
// tables' enumeration, stored as a 32-bit integer in records and rows and written by member
// name in token cells.

#include <optional>
#include <string_view>

#include "tables/schema/SheetEnums.h"

namespace cb::text {

using Grade = cb::tables::Grade;

// The member name; the empty string for a value outside the enumeration.
std::string_view ToString(Grade grade);
// The member of that name; ignoreCase compares ASCII letters without case ("ss" is SS).
// Numeric texts are no names.
std::optional<Grade> GradeFromName(std::string_view name, bool ignoreCase = false);

}  // namespace cb::text
