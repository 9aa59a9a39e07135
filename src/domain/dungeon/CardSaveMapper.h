#pragma once
// One run card's state into the run save and back: enhance level, run cost discount, the
// keywords the run added to or removed from the card, and the enhance levels named sources added.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "domain/card/Card.h"
#include "domain/dungeon/CardSaveState.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::domain::CardSaveMapper {

// The card's state; none for no card.
std::optional<CardSaveState> Capture(const Card* card);
// The card's state written over state, whose storage is reused: a save captures every deck card
// into the list it is kept in, without a state made and moved per card. True when the state held
// the card's code already (it is then left as it was).
bool CaptureInto(const Card& card, CardSaveState& state);
// The states and the codes of the deck's cards (null ones passed over) written over those an
// earlier capture left, the lists cut to the deck's length. namesOfStates counts the first names
// known to read as the code of the state in their place (0 for lists filled otherwise); it is
// kept up to date here, and a name whose state held its card's code already is left as it is.
void CaptureDeckInto(std::span<Card* const> deck, std::vector<CardSaveState>& states, std::vector<std::string>& names,
                     size_t& namesOfStates);

// Restores the state onto a card of the same code: the saved added keywords are added (adding a
// keyword whose type was removed lifts the removal), the removed keyword types replaced, then the
// enhance level, its named grants and the discount set. Nothing for a missing card or state, or a state of another code
// (logged). A keyword list that does not read is logged and left out; the rest is still restored.
void Apply(Card* card, const CardSaveState* state,
           const ::cb::tables::BehaviorTypeRegistry& registry = ::cb::tables::BehaviorTypeRegistry::Shared());

}  // namespace cb::domain::CardSaveMapper
