#pragma once
// One reward of a campaign settlement that may itself be random (the "rollReward" grammar;
// the "RewardsSuccess" and "RewardsFail" cells of the "Campaign" sheet). Amount and Count are
// candidate lists; a "Random" roll rolls the named pool Count times.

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

struct CurrencyRoll {
    static constexpr std::string_view TypeName = "CurrencyRoll";
    static constexpr std::array<std::string_view, 2> FieldNames{"Code", "Amount"};
    std::string Code;    // a "ServerItem" code
    std::string Amount;  // candidate list
    auto Tie() const { return std::tie(Code, Amount); }
    bool operator==(const CurrencyRoll&) const = default;
};

struct EquipRoll {
    static constexpr std::string_view TypeName = "EquipRoll";
    static constexpr std::array<std::string_view, 3> FieldNames{"Code", "Grade", "GradeLevel"};
    std::string Code;  // an "Equip" code
    text::Grade Grade = text::Grade::C;
    int32_t GradeLevel = 0;
    auto Tie() const { return std::tie(Code, Grade, GradeLevel); }
    bool operator==(const EquipRoll&) const = default;
};

struct RandomRoll {
    static constexpr std::string_view TypeName = "RandomRoll";
    static constexpr std::array<std::string_view, 2> FieldNames{"Code", "Count"};
    std::string Code;   // a "RandomReward" code
    std::string Count;  // candidate list
    auto Tie() const { return std::tie(Code, Count); }
    bool operator==(const RandomRoll&) const = default;
};

using RollRewardToken = std::variant<CurrencyRoll, EquipRoll, RandomRoll>;

// One element of a settlement cell; none on the same faults as ParseRandomPoolToken.
std::optional<RollRewardToken> ParseRollRewardToken(std::string_view cell);

// The equipment an "Equip" roll yields, grade level included.
ObtainableItem ItemOf(const EquipRoll& roll);

}  // namespace cb::text
