#pragma once
// Relic stat bonuses and permanently raised stat base values carried over a reload.
//
// Bonuses are saved per bonus key ("RelicStatBonusKeys" beside codes and values) and put back
// under the same key, so a relic that grants its bonus again after the resume replaces it instead
// of adding to a lump restore value, and removing the relic removes its part. Records without
// keys (older saves) restore each stat's sum under RestoreKey.

#include <span>
#include <string_view>

#include "core/stat/Stat.h"
#include "domain/dungeon/ProceduralMapSaveData.h"

namespace cb::domain::RelicStatBonusSnapshot {

inline constexpr std::string_view RestoreKey = "RelicStatBonusSnapshot.Restore";
inline constexpr std::string_view StatBonusPrefix = "RelicsBhStatBonus_";
inline constexpr std::string_view ManaPrefix = "RelicsBhMana_";

// Rewrites the record's relic bonus lists from the stats: one entry per bonus key under the two
// relic prefixes or RestoreKey whose value is not 0, in stat order, then key order.
void Capture(std::span<const cb::core::Stat* const> stats, ProceduralMapSaveData* record);
// Puts the saved bonuses back (pairs up to the shortest list; unknown or empty codes skipped).
void Apply(std::span<cb::core::Stat* const> stats, const ProceduralMapSaveData* record);

// The base values of the given stats (raised for good during the run: per-turn mana, hand size).
void CaptureDefaults(std::span<const cb::core::Stat* const> stats, ProceduralMapSaveData* record);
void ApplyDefaults(std::span<cb::core::Stat* const> stats, const ProceduralMapSaveData* record);

}  // namespace cb::domain::RelicStatBonusSnapshot
