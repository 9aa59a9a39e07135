#pragma once
// The buff template over one "Buff" row: what the table lookup caches and hands out by code
// name. Shared by every caller between two table loads; creatures hold their own copies.

#include <cstdint>
#include <string>

#include "tables/schema/SheetRecords.h"

namespace cb::domain {

class Buff {
public:
    static constexpr const char* SpecTableName = "Buff";

    explicit Buff(cb::tables::Buff row);

    int32_t ID() const { return row_.Id; }
    const std::string& CodeName() const { return row_.CodeName; }
    ::cb::tables::BuffType BuffType() const { return row_.BuffType; }
    bool IsIndependent() const { return row_.BuffType == ::cb::tables::BuffType::Independent; }
    bool IsDebuff() const { return row_.IsDebuff; }

    const cb::tables::Buff& Row() const { return row_; }

private:
    cb::tables::Buff row_;
};

}  // namespace cb::domain
