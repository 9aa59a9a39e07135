#pragma once
// The draw definition over one "Gacha" row: what the table lookup caches and hands out by
// code name. Its pool, pity and fixed-reward cells are read by the draw rules.

#include <cstdint>
#include <string>

#include "tables/schema/SheetRecords.h"

namespace cb::profile {

class Gacha {
public:
    static constexpr const char* SpecTableName = "Gacha";

    explicit Gacha(cb::tables::GachaRow row);

    int32_t ID() const { return row_.Id; }
    const tables::TableText& CodeName() const { return row_.CodeName; }
    cb::tables::GachaType GachaType() const { return row_.GachaType; }

    const cb::tables::GachaRow& Row() const { return row_; }

private:
    cb::tables::GachaRow row_;
};

}  // namespace cb::profile
