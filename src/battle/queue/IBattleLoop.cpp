/*
 * Maps each battle turn phase to its name and back, both directions reading the same constant
 * table, so a phase and its text always agree.
 */
#include "battle/queue/IBattleLoop.h"

#include <array>
#include <utility>

namespace cb::battle {
namespace {

constexpr std::array<std::pair<BattleTurnPhase, std::string_view>, 5> kPhaseNames{{
    {BattleTurnPhase::None, "None"},
    {BattleTurnPhase::Player, "Player"},
    {BattleTurnPhase::Spirit, "Spirit"},
    {BattleTurnPhase::Buddy, "Buddy"},
    {BattleTurnPhase::Enemy, "Enemy"},
}};

}  // namespace

std::string_view ToString(BattleTurnPhase phase) {
    for (const auto& [value, name] : kPhaseNames)
        if (value == phase) return name;
    // A value outside the table, such as a cast 7, gives an empty view.
    return {};
}

std::optional<BattleTurnPhase> BattleTurnPhaseFromName(std::string_view name) {
    // The match is exact, so "player" finds nothing.
    for (const auto& [value, text] : kPhaseNames)
        if (text == name) return value;
    return std::nullopt;
}

}  // namespace cb::battle
