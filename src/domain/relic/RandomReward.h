#pragma once
// A random reward pool over one "RandomReward" row: what the table lookup caches and hands out
// by code name. Rolling its reward cells belongs to the reward roller.

#include <string>

#include "tables/schema/SheetRecords.h"

namespace cb::domain {

class RandomReward {
public:
    static constexpr const char* SpecTableName = "RandomReward";

    explicit RandomReward(cb::tables::RandomRewardRow row);

    const tables::TableText& CodeName() const { return row_.CodeName; }
    ::cb::tables::Grade Grade() const { return row_.Grade; }

    const cb::tables::RandomRewardRow& Row() const { return row_; }

private:
    cb::tables::RandomRewardRow row_;
};

}  // namespace cb::domain
