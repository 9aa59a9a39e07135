/*
 * Names the stream kinds and lists them with their texts, for ToString and other lookups by entry.
 */
#pragma once
// The kinds of the run's seeded random streams (DungeonRandom keeps one stream per kind).

#include <cstdint>
#include <span>
#include <string_view>

#include "core/common/EnumTraits.h"

namespace cb::domain {

// The numbers are slot indexes, positions in a saved run and part of each stream's seed, so
// renumbering changes the draws. DungeonRandom has eight slots, for values 0 to 7.
enum class DungeonSeedType : int32_t {
    Tree = 0,
    Enemy = 1,
    Mystery = 2,
    CardPool = 3,
    RelicPool = 4,
    Booty = 5,
    Berserk = 6,
    Equip = 7,
};

inline constexpr cb::core::EnumEntry<DungeonSeedType> DungeonSeedTypeEntries[] = {
    {DungeonSeedType::Tree, "Tree"},         {DungeonSeedType::Enemy, "Enemy"},
    {DungeonSeedType::Mystery, "Mystery"},   {DungeonSeedType::CardPool, "CardPool"},
    {DungeonSeedType::RelicPool, "RelicPool"}, {DungeonSeedType::Booty, "Booty"},
    {DungeonSeedType::Berserk, "Berserk"},   {DungeonSeedType::Equip, "Equip"}};
// The argument only selects the overload; its value is ignored.
constexpr std::span<const cb::core::EnumEntry<DungeonSeedType>> EnumEntries(DungeonSeedType) {
    return DungeonSeedTypeEntries;
}
constexpr std::string_view ToString(DungeonSeedType type) { return cb::core::EnumName(type); }

}  // namespace cb::domain
