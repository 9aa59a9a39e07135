#pragma once
// Enumerations of the card domain that are no sheet columns (the sheet ones come with the
// table schema). HandCardMode, HandSelectMode, CemeteryReason, DrawOrigin and the insert
// targets live with the hand ports in domain/context.

#include <cstdint>
#include <optional>
#include <string_view>

namespace cb::domain {

// The caster motion a card asks for before it executes.
enum class CardMotionType : int32_t { None = 0, Buff = 1, Guard = 2 };

// When the auto-play planner would play a card (lower plays earlier); Never and None are
// never played automatically.
enum class AutoPhase : int32_t {
    Resource = 0, DrawUp = 1, Dispel = 2, Amplify = 3, Attack = 4, Threshold = 5, Defend = 6,
    Dump = 80, Last = 90, Never = 98, None = 99,
};

// Kinds of the tooltip entries of a card.
enum class CardExtraInfoType : int32_t { Keyword = 0, Card = 1, Buff = 2, Relic = 3, Stat = 4, Item = 5, Currency = 6 };

// How long an inserted card stays: this battle, or the rest of the run.
enum class CardInsertDuration : int32_t { Battle = 0, Game = 1 };

// What a count descriptor counts.
enum class CardBhCountType : int32_t {
    Number = 0, RangeNumber = 1, HandCardsCount = 2, CurrentMana = 3, CardUseCountInTurn = 4,
    CardCountOnHand = 5, TurnUseCardCount = 6, LostHpPercent = 7, BuffStackOfTarget = 8,
    TurnActiveDiscardCount = 9, TurnZeroCostUseCount = 10, CemeteryCardCount = 11, BuffStackOfSelf = 12,
    DungeonGold = 13, VisitedEliteRoomCount = 14, VisitedMysteryRoomCount = 15, BattleAbilityDrawCount = 16,
};

// The lists of behaviours of a card ability, by when they run.
enum class CardTiming : int32_t {
    Execute = 0,           // when the card is played
    NextTurn = 1,          // at the start of the next turn
    TurnStartOnHands = 2,  // at turn start while in hand
    RemainOnHands = 3,     // while it stays in hand at the end of an ally's block
    TakeDamageOnHands = 4, // when the holder is hit while it is in hand
    ExeCardOnHands = 5,    // when another card is played while it is in hand
    AddHand = 6,           // when it enters the hand
    LeaveCemetery = 7,     // when it is put onto the discard pile
    ActiveDiscard = 8,     // when an effect discards it
    CardExe = 9,           // when any card is played, once this card has executed
    TakeDamage = 10,       // when the hero is hit, once this card has executed
};
inline constexpr int32_t CardTimingCount = 11;

std::string_view ToString(CardMotionType v);
std::string_view ToString(AutoPhase v);
std::string_view ToString(CardExtraInfoType v);
std::string_view ToString(CardInsertDuration v);
std::string_view ToString(CardBhCountType v);
std::optional<CardBhCountType> CardBhCountTypeFromName(std::string_view name);
// The slot name of a timing list ("execute", "nextTurn", ...).
std::string_view SlotName(CardTiming v);

}  // namespace cb::domain
