#pragma once
// A reward a lobby dungeon shows in its entry screens (the "dungeonRewardIcons" grammar; the
// "DungeonRewardIcons" cells of the "LobbyDungeon" sheet): the typed form of the grammar's
// variants. The icon resolver reads the matches directly; these records are the values a caller
// may keep or compare.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "text/tokens/Grade.h"
#include "text/tokens/TokenRecord.h"

namespace cb::text {

struct CurrencyRewardIcon {
    static constexpr std::string_view TypeName = "CurrencyRewardIcon";
    static constexpr std::array<std::string_view, 2> FieldNames{"Code", "Grade"};
    std::string Code;  // a "ServerItem" code
    text::Grade Grade = text::Grade::C;  // shown with the icon
    auto Tie() const { return std::tie(Code, Grade); }
    bool operator==(const CurrencyRewardIcon&) const = default;
};

struct RandomRewardIcon {
    static constexpr std::string_view TypeName = "RandomRewardIcon";
    static constexpr std::array<std::string_view, 1> FieldNames{"Code"};
    std::string Code;  // a "RandomReward" code
    auto Tie() const { return std::tie(Code); }
    bool operator==(const RandomRewardIcon&) const = default;
};

using DungeonRewardIcon = std::variant<CurrencyRewardIcon, RandomRewardIcon>;

// The record of one element; none when it does not match the grammar or the grade names no
// member (letter case ignored).
std::optional<DungeonRewardIcon> ParseDungeonRewardIcon(std::string_view cell);

}  // namespace cb::text
