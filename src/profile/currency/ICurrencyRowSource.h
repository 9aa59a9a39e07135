#pragma once
// Where currency definitions come from: the "ServerItem" row of a code in the loaded game
// tables. The table lookup implements it; tests fake it.

#include <string_view>

#include "tables/schema/SheetRecords.h"

namespace cb::profile {

class ICurrencyRowSource {
public:
    virtual ~ICurrencyRowSource() = default;
    // The row whose CodeName is the code, or null; the row stays valid until the next load.
    virtual const cb::tables::ServerItemRow* FindServerItem(std::string_view code) const = 0;
};

}  // namespace cb::profile
