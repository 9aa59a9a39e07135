#pragma once
// What one level of a card unlocks in the lobby, parsed from the card row's "LevelUnlocks"
// cells: a stat gain ("Stat", level, stat code, value) or an enhance tier ("Enhance", level,
// value). Fields are split on "," after trimming the cell and dropping one leading "[" and one
// trailing "]"; each field is trimmed.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cb::domain {

enum class CardLevelUnlockType : int32_t { Stat = 0, Enhance = 1 };

std::string_view ToString(CardLevelUnlockType type);
std::optional<CardLevelUnlockType> CardLevelUnlockTypeFromName(std::string_view name);

struct CardLevelUnlock {
    CardLevelUnlockType Type = CardLevelUnlockType::Stat;
    int32_t Level = 0;
    // Stat unlocks only.
    std::string StatCode;
    // The stat gain, or the enhance tier.
    int32_t Value = 0;

    // One cell, or none when it does not parse: fewer than 3 fields, "Stat" with fewer than 4,
    // a first field that is neither "Stat" nor "Enhance" (exact letter case), or a level that
    // is not an integer. A value that is not an integer reads as 0.
    static std::optional<CardLevelUnlock> Parse(std::string_view cell);
    // A new list of the cells that parse, in order.
    static std::vector<CardLevelUnlock> ParseAll(std::span<const std::string> cells);
    // (stat code, sum of Value) of the Stat unlocks at or below the card level with a stat
    // code, in the order each code first appears.
    static std::vector<std::pair<std::string, int64_t>> AggregateStats(std::span<const CardLevelUnlock> unlocks,
                                                                       int32_t cardLevel);
    // The Value of the Enhance unlock with the highest Level at or below the card level (the
    // first in list order on a tie); 0 when none.
    static int32_t ResolveEnhance(std::span<const CardLevelUnlock> unlocks, int32_t cardLevel);

    friend bool operator==(const CardLevelUnlock&, const CardLevelUnlock&) = default;
};

}  // namespace cb::domain
