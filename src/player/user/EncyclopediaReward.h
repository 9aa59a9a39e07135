#pragma once
// One encyclopedia milestone reward cell («Stat,Atk,5», «Relic,R1», «Currency,Coin,100»)
// read with the "encyReward" grammar. A cell that does not match, or whose number is no
// integer, is Unknown.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cb::player {

enum class EncyclopediaRewardKind : int32_t { Unknown = 0, Stat = 1, Relic = 2, Currency = 3 };

struct EncyclopediaReward {
    EncyclopediaRewardKind Kind = EncyclopediaRewardKind::Unknown;
    std::optional<std::string> Code;
    int32_t Value = 0;

    bool operator==(const EncyclopediaReward&) const = default;
};

class EncyclopediaRewardParser {
public:
    static EncyclopediaReward Parse(std::string_view cell);
};

}  // namespace cb::player
