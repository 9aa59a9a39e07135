#pragma once
// The buddy definition over one "Buddy" row: what the table lookup caches and hands out by
// code name (and by the currency its pieces are).

#include <cstdint>
#include <string>

#include "tables/schema/SheetRecords.h"

namespace cb::domain {

class Buddy {
public:
    static constexpr const char* SpecTableName = "Buddy";

    explicit Buddy(cb::tables::BuddyRow row);

    int32_t ID() const { return row_.Id; }
    const tables::TableText& CodeName() const { return row_.CodeName; }
    ::cb::tables::Grade Grade() const { return row_.Grade; }
    // The currency code of the buddy's pieces.
    const tables::TableText& PieceCurrency() const { return row_.PieceCurrency; }

    const cb::tables::BuddyRow& Row() const { return row_; }

private:
    cb::tables::BuddyRow row_;
};

}  // namespace cb::domain
