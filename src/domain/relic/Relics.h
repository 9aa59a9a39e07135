#pragma once
// The relic template over one "Relics" row: what the table lookup caches and hands out by code
// name. Shared by every caller between two table loads; a run holds its own copies.

#include <cstdint>
#include <string>

#include "tables/schema/SheetRecords.h"

namespace cb::domain {

class Relics {
public:
    static constexpr const char* SpecTableName = "Relics";

    explicit Relics(cb::tables::RelicsRow row);

    int32_t ID() const { return row_.Id; }
    const tables::TableText& CodeName() const { return row_.CodeName; }
    // Whether the relic may be offered from the random pool.
    bool IsRandomPool() const { return row_.IsRandomPool; }
    ::cb::tables::CardRoute Route() const { return row_.Route; }

    const cb::tables::RelicsRow& Row() const { return row_; }

private:
    cb::tables::RelicsRow row_;
};

}  // namespace cb::domain
