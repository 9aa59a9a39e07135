/*
 * Prints a cell by its stored length, not up to a NUL.
 */
#include "tables/schema/TableText.h"

#include <ostream>

namespace cb::tables {

std::ostream& operator<<(std::ostream& os, const TableText& t) { return os << t.view(); }

}  // namespace cb::tables
