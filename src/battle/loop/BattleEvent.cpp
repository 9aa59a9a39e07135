/*
 * Converts battle events to names and back through one table, and builds a handler's event set by
 * asking it about each known event.
 */
#include "battle/loop/BattleEvent.h"

#include <array>
#include <utility>

namespace cb::battle {
namespace {

// The size must match the rows: a spare entry would hold BattleStart with an empty name, and empty
// text would then convert to BattleStart.
constexpr std::array<std::pair<BattleEvent, std::string_view>, 21> kEventNames{{
    {BattleEvent::BattleStart, "BattleStart"},
    {BattleEvent::TurnStart, "TurnStart"},
    {BattleEvent::PlayerTurnStart, "PlayerTurnStart"},
    {BattleEvent::PlayerTurnEnd, "PlayerTurnEnd"},
    {BattleEvent::SpiritTurnStart, "SpiritTurnStart"},
    {BattleEvent::SpiritTurnEnd, "SpiritTurnEnd"},
    {BattleEvent::BuddyTurnStart, "BuddyTurnStart"},
    {BattleEvent::BuddyTurnEnd, "BuddyTurnEnd"},
    {BattleEvent::EnemyTurnStart, "EnemyTurnStart"},
    {BattleEvent::EnemyTurnEnd, "EnemyTurnEnd"},
    {BattleEvent::TurnEnd, "TurnEnd"},
    {BattleEvent::BattleEnd, "BattleEnd"},
    {BattleEvent::DamageDealt, "DamageDealt"},
    {BattleEvent::DamageTaken, "DamageTaken"},
    {BattleEvent::CardPlayed, "CardPlayed"},
    {BattleEvent::CardDrawn, "CardDrawn"},
    {BattleEvent::CardDiscarded, "CardDiscarded"},
    {BattleEvent::ManaSpent, "ManaSpent"},
    {BattleEvent::BuffApplied, "BuffApplied"},
    {BattleEvent::HandCardSelectStart, "HandCardSelectStart"},
    {BattleEvent::HandCardSelectPick, "HandCardSelectPick"},
}};

}  // namespace

BattleEventSet IBattleEventHandler::HandledEvents() const {
    BattleEventSet events;
    for (size_t place = 0; place < BattleEventSet::kKnown; ++place) {
        // Places run without the gap in the enum's values: place 11 is BattleEnd (11), place 12 is
        // DamageDealt (100).
        const BattleEvent event = BattleEventSet::EventAt(place);
        if (Handles(event)) events.Add(event);
    }
    return events;
}

// The view points at a string literal, so it stays valid; a value without a row gives an empty
// view.
std::string_view ToString(BattleEvent event) {
    for (const auto& [value, name] : kEventNames)
        if (value == event) return name;
    return {};
}

// The match is exact, including case; unknown text gives nullopt rather than a default event.
std::optional<BattleEvent> BattleEventFromName(std::string_view name) {
    for (const auto& [value, text] : kEventNames)
        if (text == name) return value;
    return std::nullopt;
}

}  // namespace cb::battle
