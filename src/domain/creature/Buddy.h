#pragma once
// The buddy definition over one "Buddy" row: what the table lookup caches and hands out by
// code name (and by the currency its pieces are).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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
    // The code of the currency holding the buddy's fragments (its PieceCurrency).
    const tables::TableText& FragmentCurrencyCode() const { return row_.PieceCurrency; }
    int32_t UnlockFragments() const { return row_.UnlockFragments; }
    // Promotion tiers: one per fragment cost; promoting from tier t costs FragmentCosts[t]
    // (0 outside the list).
    int32_t MaxTier() const { return static_cast<int32_t>(row_.FragmentCosts.size()); }
    int32_t AscendCost(int32_t currentTier) const;

    // The hero's bonuses at a buddy level (levels below 1 count as 1): Def + Level x (L - 1).
    int32_t PlayerHpBonus(int32_t level) const;
    int32_t PlayerAtkBonus(int32_t level) const;
    // (stat code, value) of every hero stat bonus of the tier roadmap up to the tier, in list
    // order; cells that do not read as "PlayerStat" tier bonuses are left out.
    std::vector<std::pair<std::string, int32_t>> PlayerStatsAt(int32_t tier) const;

    const cb::tables::BuddyRow& Row() const { return row_; }

private:
    cb::tables::BuddyRow row_;
};

}  // namespace cb::domain
