/*
 * Converts grades to and from their member names by delegating both directions to shared helpers.
 */
#include "text/tokens/Grade.h"

#include "text/tokens/EnumNames.h"

namespace cb::text {

std::string_view ToString(Grade grade) { return cb::tables::ToName(grade); }

std::optional<Grade> GradeFromName(std::string_view name, bool ignoreCase) {
    return SheetEnumFromName<Grade>(name, ignoreCase);
}

}  // namespace cb::text
