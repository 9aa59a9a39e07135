#pragma once
// The enumerations that the hand area and the card effects speak between them. They belong to
// the card domain but sit here, below creatures, buffs and cards, because the hand ports use them.

#include <cstdint>
#include <optional>
#include <string_view>

namespace cb::domain {

// How a hand card is shown: resting, long-press preview, or dragged to be played.
enum class HandCardMode : int32_t { Origin = 0, View = 1, Use = 2 };
// How many cards a hand selection takes: exactly the count, or up to it.
enum class HandSelectMode : int32_t { Exact = 0, UpTo = 1 };
// Why a card goes onto the discard pile.
enum class CemeteryReason : int32_t { Use = 0, ActiveDiscard = 1, TurnEndDiscard = 2 };
// Who asks for a draw. Every draw but the turn's own counts as an ability draw.
enum class DrawOrigin : int32_t { NormalTurn = 0, Ability = 1, Buff = 2, Other = 3 };
// Where inserted cards go, and where their flight starts.
enum class CardInsertTarget : int32_t { Hand = 0, Deck = 1, Cemetery = 2 };
enum class CardInsertSource : int32_t { Middle = 0, Deck = 1 };

std::string_view ToString(HandCardMode v);
std::string_view ToString(HandSelectMode v);
std::string_view ToString(CemeteryReason v);
std::string_view ToString(DrawOrigin v);
std::string_view ToString(CardInsertTarget v);
std::string_view ToString(CardInsertSource v);

}  // namespace cb::domain
