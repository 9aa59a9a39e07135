#pragma once
// One weighted entry of a random-reward pool (the "randomPool" grammar; the "Rewards" cells
// of the "RandomReward" sheet, one token per element). Weight is the entry's relative chance
// within its pool; only entries of weight 1 or more take part. Amount and Count of the
// currency and random entries are candidate lists (see CandidateList).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "text/tokens/Grade.h"
#include "text/tokens/ObtainableItem.h"
#include "text/tokens/TokenRecord.h"

namespace cb::text {

struct WeightedCurrencyRoll {
    static constexpr std::string_view TypeName = "WeightedCurrencyRoll";
    static constexpr std::array<std::string_view, 3> FieldNames{"Code", "Amount", "Weight"};
    std::string Code;    // a "ServerItem" code
    std::string Amount;  // candidate list
    int32_t Weight = 0;
    auto Tie() const { return std::tie(Code, Amount, Weight); }
    bool operator==(const WeightedCurrencyRoll&) const = default;
};

struct WeightedEquipRoll {
    static constexpr std::string_view TypeName = "WeightedEquipRoll";
    static constexpr std::array<std::string_view, 3> FieldNames{"Code", "Grade", "Weight"};
    std::string Code;  // an "Equip" code
    text::Grade Grade = text::Grade::C;
    int32_t Weight = 0;
    auto Tie() const { return std::tie(Code, Grade, Weight); }
    bool operator==(const WeightedEquipRoll&) const = default;
};

struct WeightedCardRoll {
    static constexpr std::string_view TypeName = "WeightedCardRoll";
    static constexpr std::array<std::string_view, 3> FieldNames{"Code", "Count", "Weight"};
    std::string Code;  // a "Card" code
    int32_t Count = 0;
    int32_t Weight = 0;
    auto Tie() const { return std::tie(Code, Count, Weight); }
    bool operator==(const WeightedCardRoll&) const = default;
};

struct WeightedBuddyRoll {
    static constexpr std::string_view TypeName = "WeightedBuddyRoll";
    static constexpr std::array<std::string_view, 3> FieldNames{"Code", "Amount", "Weight"};
    std::string Code;  // a "Buddy" code
    int32_t Amount = 0;
    int32_t Weight = 0;
    auto Tie() const { return std::tie(Code, Amount, Weight); }
    bool operator==(const WeightedBuddyRoll&) const = default;
};

struct WeightedRandomRoll {
    static constexpr std::string_view TypeName = "WeightedRandomRoll";
    static constexpr std::array<std::string_view, 3> FieldNames{"Code", "Count", "Weight"};
    std::string Code;   // a "RandomReward" code
    std::string Count;  // candidate list
    int32_t Weight = 0;
    auto Tie() const { return std::tie(Code, Count, Weight); }
    bool operator==(const WeightedRandomRoll&) const = default;
};

using RandomPoolToken =
    std::variant<WeightedCurrencyRoll, WeightedEquipRoll, WeightedCardRoll, WeightedBuddyRoll, WeightedRandomRoll>;

// One element of a pool cell; none when it does not match the grammar, a code is empty, a
// number is not an integer, a grade names no member (any case) or a candidate list is bad.
std::optional<RandomPoolToken> ParseRandomPoolToken(std::string_view cell);

// The item an "Equip", "Card" or "Buddy" entry yields (the entry read as a reward without its
// weight: equipment at grade level 0, Count copies of a card, Amount of a buddy). None for
// "Currency" and "Random" entries, whose amount or count is rolled from their candidates.
std::optional<ObtainableItem> FixedItemOf(const RandomPoolToken& entry);

}  // namespace cb::text
