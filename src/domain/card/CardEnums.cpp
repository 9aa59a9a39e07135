/*
 * Converts the card enumerations to their names, and two of them by table: count types in both
 * directions, timing lists from value to name only. The small enums go through switches, while the
 * two longer ones index a constexpr array with the enum's numeric value, so array order and enum
 * values must stay in step. A value outside its enum gives an empty view instead of failing, and
 * an unknown count type name gives nullopt.
 */
#include "domain/card/CardEnums.h"

#include <array>

namespace cb::domain {

namespace {
// Position is meaning here: entry i names the value i, so "CurrentMana" at index 3 belongs to
// CurrentMana = 3. Too many names would not compile, but too few would leave empty views at the
// end.
constexpr std::array<std::string_view, 17> kCountTypeNames = {
    "Number", "RangeNumber", "HandCardsCount", "CurrentMana", "CardUseCountInTurn", "CardCountOnHand",
    "TurnUseCardCount", "LostHpPercent", "BuffStackOfTarget", "TurnActiveDiscardCount", "TurnZeroCostUseCount",
    "CemeteryCardCount", "BuffStackOfSelf", "DungeonGold", "VisitedEliteRoomCount", "VisitedMysteryRoomCount",
    "BattleAbilityDrawCount"};
// Indexed by CardTiming. These names differ from the enumerators, for example TurnStartOnHands = 2
// is "turnStart".
constexpr std::array<std::string_view, CardTimingCount> kSlotNames = {
    "execute", "nextTurn", "turnStart", "remain", "takeDmgOnHand", "exeCardOnHand",
    "addHand", "leaveCemetery", "activeDiscard", "cardExe", "takeDmg"};
}  // namespace

std::string_view ToString(CardMotionType v) {
    switch (v) {
        case CardMotionType::None: return "None";
        case CardMotionType::Buff: return "Buff";
        case CardMotionType::Guard: return "Guard";
    }
    return {};
}

std::string_view ToString(AutoPhase v) {
    switch (v) {
        case AutoPhase::Resource: return "Resource";
        case AutoPhase::DrawUp: return "DrawUp";
        case AutoPhase::Dispel: return "Dispel";
        case AutoPhase::Amplify: return "Amplify";
        case AutoPhase::Attack: return "Attack";
        case AutoPhase::Threshold: return "Threshold";
        case AutoPhase::Defend: return "Defend";
        case AutoPhase::Dump: return "Dump";
        case AutoPhase::Last: return "Last";
        case AutoPhase::Never: return "Never";
        case AutoPhase::None: return "None";
    }
    return {};
}

std::string_view ToString(CardExtraInfoType v) {
    switch (v) {
        case CardExtraInfoType::Keyword: return "Keyword";
        case CardExtraInfoType::Card: return "Card";
        case CardExtraInfoType::Buff: return "Buff";
        case CardExtraInfoType::Relic: return "Relic";
        case CardExtraInfoType::Stat: return "Stat";
        case CardExtraInfoType::Item: return "Item";
        case CardExtraInfoType::Currency: return "Currency";
    }
    return {};
}

std::string_view ToString(CardInsertDuration v) {
    switch (v) {
        case CardInsertDuration::Battle: return "Battle";
        case CardInsertDuration::Game: return "Game";
    }
    return {};
}

std::string_view ToString(CardBhCountType v) {
    // A negative value turns into a huge size_t, so the single upper bound check rejects it as
    // well.
    const auto i = static_cast<size_t>(v);
    return i < kCountTypeNames.size() ? kCountTypeNames[i] : std::string_view{};
}

// Exact, case-sensitive match; the index found is the enum value, which makes this the inverse of
// ToString above.
std::optional<CardBhCountType> CardBhCountTypeFromName(std::string_view name) {
    for (size_t i = 0; i < kCountTypeNames.size(); ++i) {
        if (kCountTypeNames[i] == name) return static_cast<CardBhCountType>(i);
    }
    return std::nullopt;
}

std::string_view SlotName(CardTiming v) {
    const auto i = static_cast<size_t>(v);
    return i < kSlotNames.size() ? kSlotNames[i] : std::string_view{};
}

}  // namespace cb::domain
