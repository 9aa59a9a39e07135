#pragma once
// Texts of an ability row for the screens: its display name and the numbers of its meta
// tokens (the "abilityMeta" cells of "Ability"), which descriptions fill their slots with.

#include <string>
#include <vector>

#include "tables/schema/SheetRecords.h"

namespace cb::text {

class AbilitySpecText {
public:
    // The localized "Ability.<code>.DisplayName", else the row's DisplayName, else the code;
    // empty for no row.
    static std::string DisplayName(const cb::tables::AbilityRow* row);
    // For each meta cell that matches, in order, every Int field as a decimal number and every
    // Float field in invariant form, in field order; cells that do not match are passed over.
    static std::vector<std::string> Numbers(const cb::tables::AbilityRow* row);
};

}  // namespace cb::text
