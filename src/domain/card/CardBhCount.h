#pragma once
// The count descriptor of behaviour JSON: a plain object (no "$type") inside card and relic
// behaviours that says how many (stacks, cards, percent) an effect uses. Fields, in field order:
// "type" (CardBhCountType by name), "count", "rangeCount", "cardUseCountInTurn" (a card code),
// "targetBuff" (a buff code) and "magnification".

#include <cstdint>
#include <string>

#include "domain/card/CardEnums.h"
#include "domain/card/CountSources.h"
#include "tables/behavior/BehaviorObject.h"

namespace cb::domain {

class Creature;
class CardBhCount final : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_CLASS()
public:
    CardBhCount() = default;

    // Number: "count"; RangeNumber: "rangeCount"; every other type reads the battle state its
    // name says, times "magnification" (cut toward zero). Without a battle those give 0, as does
    // a type whose part is missing, and BuffStackOfTarget gives 0 without a target.
    int32_t GetCount(const CountSources& battle, Creature* target) const;
    // False for the types that need no battle (Number, RangeNumber) or a target (BuffStackOfTarget).
    static bool IsContextResolvable(CardBhCountType type);
    // Whether GetCount reads the battle (or the target): every type but the fixed numbers.
    bool ReadsBattle() const { return type_ != CardBhCountType::Number && type_ != CardBhCountType::RangeNumber; }

    CardBhCountType Type() const { return type_; }
    void SetType(CardBhCountType v) { type_ = v; }
    int32_t Count() const { return count_; }
    void SetCount(int32_t v) { count_ = v; }
    int32_t RangeCount() const { return rangeCount_; }
    void SetRangeCount(int32_t v) { rangeCount_ = v; }
    const std::string& CardUseCountInTurn() const { return cardUseCountInTurn_; }
    void SetCardUseCountInTurn(std::string v) { cardUseCountInTurn_ = std::move(v); }
    const std::string& TargetBuff() const { return targetBuff_; }
    void SetTargetBuff(std::string v) { targetBuff_ = std::move(v); }
    float Magnification() const { return magnification_; }
    void SetMagnification(float v) { magnification_ = v; }

private:
    // The battle state the type reads, before magnification.
    double ReadState(const CountSources& battle, Creature* target) const;

    CardBhCountType type_ = CardBhCountType::Number;
    int32_t count_ = 1;
    int32_t rangeCount_ = 1;
    std::string cardUseCountInTurn_;
    std::string targetBuff_;
    float magnification_ = 1;
};

}  // namespace cb::domain
