#pragma once
// The buff template over one "Buff" row: what the table lookup caches and hands out by code
// name. Shared by every caller between two table loads; creatures hold their own copies.

#include <cstdint>
#include <memory>
#include <string>

#include "domain/buff/BuffBehavior.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/schema/SheetRecords.h"

namespace cb::domain {

class Buff {
public:
    static constexpr const char* SpecTableName = "Buff";

    explicit Buff(cb::tables::BuffRow row);

    int32_t ID() const { return row_.Id; }
    const std::string& CodeName() const { return row_.CodeName; }
    ::cb::tables::BuffType BuffType() const { return row_.BuffType; }
    bool IsIndependent() const { return row_.BuffType == ::cb::tables::BuffType::Independent; }
    bool IsDebuff() const { return row_.IsDebuff; }

    // A new behaviour object read from the row's behaviour cell (one object). None for an
    // empty cell, and for a cell that does not read (logged as a warning naming the buff).
    // Each call makes a fresh object, so no caller shares behaviour state with another.
    std::unique_ptr<BuffBehavior> CreateBehavior(
        const ::cb::tables::BehaviorTypeRegistry& registry = ::cb::tables::BehaviorTypeRegistry::Shared()) const;

    const cb::tables::BuffRow& Row() const { return row_; }

private:
    cb::tables::BuffRow row_;
};

}  // namespace cb::domain
