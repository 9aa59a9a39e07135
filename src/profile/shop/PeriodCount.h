#pragma once
// A count kept per period (a day, a Monday-based week, a month, or no period at all): the
// purchase counts and the shop reset counts share it. The count of the current period is the
// stored one while the last date lies in the period of the game clock's now, else 0.

#include <cstdint>
#include <string>

#include "tables/schema/SheetEnums.h"

namespace cb::profile {

struct PeriodCount {
    std::string CodeName;
    int32_t TotalCount = 0;
    int32_t ResetCount = 0;
    std::string LastDate;  // Unix seconds

    // The count of the current period. A period type outside the enumeration (it comes from a
    // table row) logs an error and is read as no period, so a buying limit is never lifted by
    // a bad row.
    int32_t CurrentCount(cb::tables::ResetDateType resetDateType) const;
    // Counts one: the current period's count + 1 (a lapsed period starts again at 1), the last
    // date now, the total + 1.
    void CountOne(cb::tables::ResetDateType resetDateType);
};

}  // namespace cb::profile
