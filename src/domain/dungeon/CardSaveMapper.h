#pragma once
// One run card's state into the run save and back: enhance level, run cost discount, the
// keywords the run added to or removed from the card, and the enhance levels named sources added.

#include <optional>

#include "domain/card/Card.h"
#include "domain/dungeon/CardSaveState.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::domain::CardSaveMapper {

// The card's state; none for no card.
std::optional<CardSaveState> Capture(const Card* card);
// The card's state written over state, whose storage is reused: a save captures every deck card
// into the list it is kept in, without a state made and moved per card.
void CaptureInto(const Card& card, CardSaveState& state);

// Restores the state onto a card of the same code: the saved added keywords are added (adding a
// keyword whose type was removed lifts the removal), the removed keyword types replaced, then the
// enhance level, its named grants and the discount set. Nothing for a missing card or state, or a state of another code
// (logged). A keyword list that does not read is logged and left out; the rest is still restored.
void Apply(Card* card, const CardSaveState* state,
           const ::cb::tables::BehaviorTypeRegistry& registry = ::cb::tables::BehaviorTypeRegistry::Shared());

}  // namespace cb::domain::CardSaveMapper
