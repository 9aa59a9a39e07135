/*
 * Turns an authored count descriptor into a whole number for card behaviours. GetCount answers the
 * two fixed types from their own fields; for the others it has ReadState look up one battle value,
 * then scales, truncates and clamps it. ReadState reaches the hand, mana and discard pile through
 * the hands object, and creatures or run data through the other parts of CountSources. A missing
 * part counts as 0, so callers need no null checks of their own.
 */
#include "domain/card/CardBhCount.h"

#include <cmath>
#include <limits>

#include "domain/card/Card.h"
#include "domain/card/CardBattleState.h"
#include "domain/creature/IBattleContext.h"
#include "domain/context/ICemeteryZone.h"
#include "domain/context/IHandCard.h"
#include "domain/context/IHandZone.h"
#include "domain/context/IHands.h"
#include "domain/context/IManaZone.h"
#include "domain/creature/IRelicHooks.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::tables {
// Lets the behaviour JSON name a count type by its text. The loop takes BattleAbilityDrawCount as
// the last value and assumes there are no gaps from 0, so an enumerator added after it stays
// unknown here until the bound is moved.
template <>
struct BehaviorEnumNames<::cb::domain::CardBhCountType> {
    static std::span<const SheetEnumMember> Members() {
        static const auto members = [] {
            std::vector<SheetEnumMember> all;
            for (int32_t v = 0; v <= static_cast<int32_t>(::cb::domain::CardBhCountType::BattleAbilityDrawCount); ++v) {
                all.push_back({::cb::domain::ToString(static_cast<::cb::domain::CardBhCountType>(v)), v});
            }
            return all;
        }();
        return members;
    }
};
}  // namespace cb::tables

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& CardBhCount::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<CardBhCount>("CardBhCount", "cb::domain::CardBhCount")
            .Single(true)
            .Field("_type", &CardBhCount::type_)
            .Field("_count", &CardBhCount::count_)
            .Field("_rangeCount", &CardBhCount::rangeCount_)
            .Field("_cardUseCountInTurn", &CardBhCount::cardUseCountInTurn_)
            .Field("_targetBuff", &CardBhCount::targetBuff_)
            .Field("_magnification", &CardBhCount::magnification_)
            .Build();
    return info;
}

// Callers hand GetCount a plain IBattleContext pointer, and this constructor converts it
// implicitly. Each part is tested separately in ReadState, so a source with only some parts still
// works.
CountSources::CountSources(IBattleContext* battle)
    : Sides(battle), HandArea(battle), RunData(battle) {}

bool CardBhCount::IsContextResolvable(CardBhCountType type) {
    return type != CardBhCountType::Number && type != CardBhCountType::RangeNumber &&
           type != CardBhCountType::BuffStackOfTarget;
}

// The fixed numbers are returned before the battle is looked at, unscaled and unclamped, so a
// negative authored count comes back negative. Callers that need a floor apply it themselves.
int32_t CardBhCount::GetCount(const CountSources& battle, Creature* target) const {
    if (type_ == CardBhCountType::Number) return count_;
    if (type_ == CardBhCountType::RangeNumber) return rangeCount_;
    if (battle.Empty()) return 0;
    // With a state of 3 and a magnification of 0.5, 1.5 becomes 1; with -0.5 it becomes -1.
    const double value = std::trunc(ReadState(battle, target) * static_cast<double>(magnification_));
    // Converting a double outside the int32_t range is undefined behaviour, so NaN and infinity
    // become 0 and larger finite values stop at the limits before the cast.
    if (!std::isfinite(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

double CardBhCount::ReadState(const CountSources& battle, Creature* target) const {
    IHands* hands = battle.HandArea ? battle.HandArea->UICardHands() : nullptr;
    IHandZone* hand = hands ? hands->HandsSort() : nullptr;
    ICemeteryZone* cemetery = hands ? hands->HandsCemetery() : nullptr;
    switch (type_) {
        case CardBhCountType::HandCardsCount:
            return hand ? static_cast<double>(hand->HandCards().size()) : 0.0;
        case CardBhCountType::CurrentMana: {
            IManaZone* mana = hands ? hands->HandsMana() : nullptr;
            return mana ? mana->CurrentMana() : 0;
        }
        case CardBhCountType::CardUseCountInTurn: {
            if (!hands) return 0;
            int32_t n = 0;
            for (const Card* c : hands->CurrentTurnUseCards()) n += (c && c->IsCode(cardUseCountInTurn_)) ? 1 : 0;
            return n;
        }
        // Shares the card code field with CardUseCountInTurn, but matches it against the cards now
        // in hand.
        case CardBhCountType::CardCountOnHand: {
            if (!hand) return 0;
            int32_t n = 0;
            for (const IHandCard* h : hand->HandCards()) {
                const Card* c = h ? h->GetCard() : nullptr;
                n += (c && c->IsCode(cardUseCountInTurn_)) ? 1 : 0;
            }
            return n;
        }
        case CardBhCountType::TurnUseCardCount:
            return hands ? static_cast<double>(hands->CurrentTurnUseCards().size()) : 0.0;
        case CardBhCountType::LostHpPercent:
            return battle.Sides ? CardBattleState::LostHpPercent(*battle.Sides) : 0;
        // The one type that depends on the target argument; estimates pass null and so get 0.
        case CardBhCountType::BuffStackOfTarget:
            return target ? CardBattleState::BuffStack(*target, targetBuff_) : 0;
        case CardBhCountType::TurnActiveDiscardCount:
            return cemetery ? cemetery->TurnActiveDiscardCount() : 0;
        case CardBhCountType::TurnZeroCostUseCount:
            return hands ? hands->TurnZeroCostUseCount() : 0;
        case CardBhCountType::CemeteryCardCount:
            return cemetery ? cemetery->CardCount() : 0;
        case CardBhCountType::BuffStackOfSelf: {
            Creature* caster = battle.Sides ? battle.Sides->Caster() : nullptr;
            return caster ? CardBattleState::BuffStack(*caster, targetBuff_) : 0;
        }
        case CardBhCountType::DungeonGold: {
            IRunData* run = battle.RunData ? battle.RunData->GameUserData() : nullptr;
            return run ? static_cast<double>(run->GetCurrencyCount("Gold")) : 0.0;
        }
        case CardBhCountType::VisitedEliteRoomCount:
        case CardBhCountType::VisitedMysteryRoomCount:
            // The map session's visit counts are not reachable through the battle ports yet.
            return 0;
        case CardBhCountType::BattleAbilityDrawCount:
            return hand ? hand->BattleAbilityDrawCount() : 0;
        // GetCount has already answered these two; they are listed so that the switch names them.
        case CardBhCountType::Number:
        case CardBhCountType::RangeNumber:
            break;
    }
    return 0;
}

}  // namespace cb::domain
