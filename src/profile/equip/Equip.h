#pragma once
// The equipment definition over one "Equip" row: what the table lookup caches and hands out
// by code name. Stats by level and grade and the growth rules build on it.

#include <cstdint>
#include <string>

#include "tables/schema/SheetRecords.h"

namespace cb::profile {

class Equip {
public:
    static constexpr const char* SpecTableName = "Equip";

    explicit Equip(cb::tables::EquipRow row);

    int32_t ID() const { return row_.Id; }
    const tables::TableText& CodeName() const { return row_.CodeName; }
    cb::tables::EquipType Type() const { return row_.Type; }

    const cb::tables::EquipRow& Row() const { return row_; }

private:
    cb::tables::EquipRow row_;
};

}  // namespace cb::profile
