/*
 * Converts card categories to and from their table names, delegating both directions to the shared
 * sheet enumeration helpers.
 */
#include "text/tokens/CardCategory.h"

#include "text/tokens/EnumNames.h"

namespace cb::text {

std::string_view ToString(CardCategory category) { return cb::tables::ToName(category); }

std::optional<CardCategory> CardCategoryFromName(std::string_view name, bool ignoreCase) {
    return SheetEnumFromName<CardCategory>(name, ignoreCase);
}

}  // namespace cb::text
